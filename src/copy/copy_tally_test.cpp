// What the copy engine counts for the run's summary and progress, and the
// gate it passes before every file.

#include <gtest/gtest.h>

#include "copy/file_copy.h"
#include "copy/record_copy.h"
#include "support/copy_test_env.h"
#include "ui/run_gate.h"

namespace qz {
namespace {

// A conversion that copies each record unchanged, for ConvertRecords calls whose output is not
// under test.
bool Identity(ConstBytes in, Bytes out) {
  CopyBytes(out, 0, in, 0, in.size());
  return true;
}

// Keeps the errors the log notes.
class ErrorList : public RunObserver {
 public:
  void LogText(TextView) override {}
  void LogLineEnd() override {}
  void BeforeWait() override {}
  void Box(TextView, TextView, TextView) override {}
  // Each error is stored as UTF-8 "message @ file", so the test can compare whole lines.
  void Error(TextView message, TextView file) override {
    errors.push_back(Cp852ToUtf8(Text(message)) + " @ " + Cp852ToUtf8(Text(file)));
  }
  std::vector<std::string> errors;
};

TEST(CopyTallyTest, EveryTargetIsCountedByWhatHappenedToIt) {
  CopyTestEnv t;
  CopyTally& tally = t.ctx.copy.tally;
  t.env.WriteFile("a.txt", "line\r\n");
  t.env.WriteFile("b.dat", "12345678");
  t.env.WriteFile("kept.txt", "old");
  t.env.WriteFile("replaced.dat", "old");
  t.env.WriteFile("appended.dat", "OLD!");

  CopyTextFile(t.ctx, t.Path("a.txt"), t.Path("new.txt"), nullptr);
  CopyBinaryFile(t.ctx, t.Path("b.dat"), t.Path("new.dat"), false);
  // Z keeps only this target; the sticky answer stays 0, so the next existing target is asked
  // about again.
  t.console.Type("Z");
  CopyTextFile(t.ctx, t.Path("a.txt"), t.Path("kept.txt"), nullptr);
  t.console.Type("W");
  CopyRecords(t.ctx, t.Path("b.dat"), t.Path("replaced.dat"), 4, nullptr);
  ConvertRecords(t.ctx, t.Path("b.dat"), t.Path("conv.dat"), 4, 4, Identity);
  // The last argument makes this an append to the existing appended.dat, which is counted as
  // appended and not as kept or overwritten.
  ConvertRecords(t.ctx, t.Path("b.dat"), t.Path("appended.dat"), 4, 4, Identity, true);
  CopyBinaryFile(t.ctx, t.Path("missing.dat"), t.Path("none.dat"), false);
  t.console.Type("N");  // keep this and every later existing target
  CopyBinaryFile(t.ctx, t.Path("b.dat"), t.Path("new.dat"), false);
  // The sticky answer from N keeps conv.dat without any key being typed.
  CopyRecords(t.ctx, t.Path("b.dat"), t.Path("conv.dat"), 4, nullptr);

  EXPECT_EQ(tally.copied, 3);      // new.txt, new.dat, replaced.dat
  EXPECT_EQ(tally.converted, 1);   // conv.dat
  EXPECT_EQ(tally.appended, 1);    // appended.dat
  EXPECT_EQ(tally.kept, 3);        // kept.txt, then new.dat and conv.dat by "N"
  EXPECT_EQ(tally.overwritten, 1);
  // Kept targets still count their sources: a.txt twice at 6 bytes and b.dat six times at 8 bytes,
  // 60 in all. missing.dat adds nothing.
  EXPECT_EQ(tally.source_bytes, 2u * 6 + 6 * 8);  // every source that has data
  EXPECT_EQ(t.env.ReadFile("kept.txt"), "old");
  EXPECT_EQ(t.env.ReadFile("appended.dat"), "OLD!12345678");
}

TEST(CopyTallyTest, AFailedCopyIsNotCountedAndItsErrorNamesTheFile) {
  CopyTestEnv t;
  ErrorList seen;
  t.ctx.log.SetObserver(&seen);
  t.env.WriteFile("b.dat", "12345678");
  t.env.fs.FailNth(FsOp::kWrite, 1, dos::kDiskFull);
  // Enter answers the key wait that follows the logged write error.
  t.console.Type("Enter");
  EXPECT_FALSE(CopyBinaryFile(t.ctx, t.Path("b.dat"), t.Path("x.dat"), false));
  t.env.fs.FailNth(FsOp::kOpen, 1, dos::kAccessDenied);
  t.console.Type("Enter");
  EXPECT_FALSE(ConvertRecords(t.ctx, t.Path("b.dat"), t.Path("y.dat"), 4, 4, Identity));
  EXPECT_EQ(t.ctx.copy.tally.copied + t.ctx.copy.tally.converted, 0);
  EXPECT_EQ(seen.errors, (std::vector<std::string>{
                             "Błąd zapisu danych do pliku " + t.Shown("x.dat") + " @ " + t.Shown("x.dat"),
                             "Błąd otwarcia pliku " + t.Shown("b.dat") + " @ " + t.Shown("b.dat")}));
  // seen is destroyed before t, so the log must stop pointing at it first.
  t.ctx.log.SetObserver(nullptr);
}

TEST(CopyTallyTest, AStopAtTheGateLeavesTheTargetUntouched) {
  for (int copier = 0; copier < 4; ++copier) {
    SCOPED_TRACE(copier);
    CopyTestEnv t;
    t.env.WriteFile("b.dat", "12345678");
    t.ctx.gate.Open();
    // The keys typed ahead are for the gate, which each copier passes before it opens anything;
    // the copier must throw RunStopped there.
    t.console.TypeAhead("Esc");
    t.console.Type("T");
    const Text src = t.Path("b.dat");
    const Text dst = t.Path("x.dat");
    EXPECT_THROW(
        {
          switch (copier) {
            case 0: CopyTextFile(t.ctx, src, dst, nullptr); break;
            case 1: CopyBinaryFile(t.ctx, src, dst, false); break;
            case 2: CopyRecords(t.ctx, src, dst, 4, nullptr); break;
            default: ConvertRecords(t.ctx, src, dst, 4, 4, Identity); break;
          }
        },
        RunStopped);
    // The stop comes before the target is created, so no target exists and no file is left open.
    EXPECT_FALSE(t.env.Exists("x.dat"));
    EXPECT_EQ(t.counter.open_files(), 0);
  }
}

}  // namespace
}  // namespace qz
