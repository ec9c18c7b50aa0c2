// Whole runs of the program on the fault office, each with one thing going
// wrong on the way: a file system call that fails, a file held by another
// process, a run cut off in the middle of a firm, names that must not be
// used. Every fault must either do no harm or be shown, and no firm may be
// lost.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/faulty_file_system.h"
#include "platform/native_platform.h"
#include "support/child_process.h"
#include "support/demo_office.h"
#include "support/fault_run.h"
#include "support/native_files.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

namespace stdfs = std::filesystem;
using fixture::FaultRun;
using fixture::FaultRunOptions;
using fixture::ReadFirmList;
using fixture::ReadTree;
using fixture::TreeDiff;
using fixture::Tree;

// Runs the fault office through the whole program with one thing going wrong per case, and checks
// what the run showed and what the installations hold afterwards. Each test builds a fresh Office,
// arms its FaultyFileSystem with FailNth or FailFrom on a path fragment, calls Run, then reads the
// FaultRun (exit code, errors shown, waits) and the files on disk. CleanFirm supplies a fault-free
// run's firm trees once, for comparison. Cases that need another workstation use a ChildProcess,
// which holds a file or runs a second conversion, kept in step through files or the on_wait hook.
const std::vector<std::string> kAllListed = {"Abc/ABC", "Alfa s.c./ALFA", "Beta/BETA",
                                             "Kappa/KAPPA", "Zeta/ZETA"};
// What the new firm list holds when neither ALFA nor BETA got entered; kAllListed is the same list
// with both, and NewList comparisons check the order too.
const std::vector<std::string> kListedBefore = {"Abc/ABC", "Kappa/KAPPA", "Zeta/ZETA"};

/// The fault office in a fresh directory, and runs of the program on it.
struct Office {
  // Each Office writes the fault office into its own TempDir, so no case sees another's files.
  Office() { fixture::WriteFaultOffice(dir.native()); }

  std::string Native(const std::string& rel) const { return dir.native() + "/" + rel; }
  // The program's file system interface takes Text, so the native UTF-8 path is converted to
  // CP852, as real_fs.Open needs below.
  Text Path(const std::string& rel) const { return Utf8ToCp852(Native(rel)); }
  bool Exists(const std::string& rel) const { return stdfs::exists(Native(rel)); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Native(rel), std::ios::binary);
    // A file that cannot be opened reads as an empty string, because the failed stream yields no
    // bytes.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& rel, const std::string& bytes) const {
    demo::OfficeWriter(dir.native()).Write(rel, bytes);
  }
  fixture::Tree Tree(const std::string& rel) const { return ReadTree(Native(rel), dir.native()); }
  std::vector<std::string> NewList() const { return ReadFirmList(Native("new/SPISFIRM.DAT")); }
  FaultRun Run(const FaultRunOptions& options = FaultRunOptions()) {
    // Runs go through fs, the faulty wrapper, so faults armed on o.fs reach the program; real_fs
    // is used directly only to hold files from outside the run.
    return fixture::RunFaultOffice(dir.native(), fs, options);
  }

  TempDir dir;
  NativeFileSystem real_fs;
  // fs is built from real_fs, which is declared before it and so already constructed.
  FaultyFileSystem fs{real_fs};
};

/// The new installation's firm directory `firm` after a run without faults.
const Tree& CleanFirm(const std::string& firm) {
  // Filled by one clean run on the first call and reused by every later call in the process; a
  // name other than ALFA or BETA gets an empty Tree from operator[].
  static std::map<std::string, Tree> trees;
  if (trees.empty()) {
    Office o;
    FaultRun run = o.Run();
    // A failure here is reported against whichever test first asked for a clean firm.
    EXPECT_EQ(run.exit_code, 0) << run.failure;
    for (const char* f : {"ALFA", "BETA"}) trees[f] = o.Tree(std::string("new/") + f);
  }
  return trees[firm];
}

// One shown error per indented line, appended to failure messages so a missing text can be
// compared with what was shown.
std::string Errors(const FaultRun& run) {
  std::string out;
  for (const std::string& e : run.errors) out += "  " + e + "\n";
  return out;
}

// One failing call, what must be shown, and what the new installation must
// hold afterwards.
struct FaultCase {
  const char* what;
  // The kind of file system call that fails.
  FsOp op;
  const char* path;  // the failure is aimed at calls on a path containing this
  // Which matching call fails, counted from 1 and passed to FailNth as it stands.
  int nth;
  // The DOS error code the failing call returns.
  int error;
  std::vector<std::string> shown;  // each must be part of an error text
  // May be null; it runs only when set.
  std::function<void(Office&)> check;
};

TEST(FaultCases, EveryFaultIsShownAndHarmsNothingElse) {
  // Every case starts from a fresh office, so nth counts from the start of one whole run: nth 2
  // for stbazy.rek's open lets the first open succeed and fails the second.
  const std::vector<FaultCase> cases = {
      {"a failed search for the new firm list does not empty it", FsOp::kFind,
       "new/SPISFIRM.DAT", 1, dos::kGeneralFailure, {},
       [](Office& o) { EXPECT_EQ(o.NewList(), kAllListed); }},
      {"a failed search for a global file is no missing file", FsOp::kFind,
       "old/#BIN980/RUR_QZ.INI", 1, dos::kGeneralFailure, {"RUR_QZ.INI", "31"},
       [](Office& o) { EXPECT_FALSE(o.Exists("new/#BIN990/RUR_QZ.INI")); }},
      {"a failed search for a target never overwrites it unasked", FsOp::kFind,
       "new/#BIN990/KOLORY.QZ", 1, dos::kGeneralFailure, {"KOLORY.QZ", "31"},
       [](Office& o) { EXPECT_EQ(o.Read("new/#BIN990/KOLORY.QZ"), "stare kolory"); }},
      {"a failed search for a ledger month is shown", FsOp::kFind, "old/ALFA/2019K880.2", 1,
       dos::kGeneralFailure, {"2019K880.2"},
       [](Office& o) { EXPECT_TRUE(o.Exists("old/ALFA/2019K880.2")); }},
      {"a failed search for the old firm description writes no empty one", FsOp::kFind,
       "old/ALFA/FIRMATXT.INI", 1, dos::kGeneralFailure, {"FIRMATXT.INI"},
       [](Office& o) { EXPECT_FALSE(o.Exists("new/ALFA/FIRMATXT.INI")); }},
      {"a failed search for a firm's new directory leaves the firm out", FsOp::kFind, "new/BETA",
       1, dos::kGeneralFailure, {"BETA"},
       [](Office& o) {
         // BETA is left out entirely: no directory, and the other four entries stay listed in
         // order.
         EXPECT_FALSE(o.Exists("new/BETA"));
         EXPECT_EQ(o.NewList(), (std::vector<std::string>{"Abc/ABC", "Alfa s.c./ALFA",
                                                          "Kappa/KAPPA", "Zeta/ZETA"}));
       }},
      {"an asset base list that cannot be opened", FsOp::kOpen, "old/ALFA/stbazy.rek", 2,
       dos::kAccessDenied, {"stbazy.rek"},
       [](Office& o) { EXPECT_FALSE(o.Exists("new/ALFA/MASZYNY.REK")); }},
      {"an asset base list whose size cannot be read", FsOp::kSize, "old/ALFA/stbazy.rek", 1,
       dos::kGeneralFailure, {"stbazy.rek"}, nullptr},
      {"a DRA attachment that cannot be read", FsOp::kRead, "old/ALFA/2019D401.001", 2,
       dos::kReadFault, {"2019D401.001"}, nullptr},
      {"a failed search of a wildcard group", FsOp::kFind, "*.cel", 1, dos::kGeneralFailure,
       {"*.cel"}, nullptr},
      {"a failed search of the \"_2019\" folder", FsOp::kFind, "_2019/*.kst", 1,
       dos::kGeneralFailure, {"*.kst"}, nullptr},
      {"a text copy whose target does not close", FsOp::kClose, "new/ALFA/Notatnik.txt", 1,
       dos::kWriteFault, {"Notatnik.txt"}, nullptr},
      {"a DRA target that does not close", FsOp::kClose, "new/ALFA/2019D501.001", 1,
       dos::kWriteFault, {"2019D501.001"}, nullptr},
      {"the new firm list not forced to the disk", FsOp::kFlush, "new/SPISFIRM.DAT", 1,
       dos::kWriteFault, {"SPISFIRM.DAT"},
       [](Office& o) { EXPECT_EQ(o.NewList(), kAllListed); }},
      {"the new firm list does not close", FsOp::kClose, "new/SPISFIRM.DAT", 1,
       dos::kWriteFault, {"SPISFIRM.DAT"},
       [](Office& o) { EXPECT_EQ(o.NewList(), kAllListed); }},
      {"a write of the firm list fails and the user goes on", FsOp::kWrite, "new/SPISFIRM.DAT",
       1, dos::kWriteFault, {"SPISFIRM.DAT"},
       [](Office& o) { EXPECT_EQ(o.NewList(), kAllListed); }},
      {"a month whose conversion failed keeps its name", FsOp::kRead, "old/ALFA/2019K880.2", 1,
       dos::kReadFault, {"2019K880.2"},
       [](Office& o) {
         // The month whose read failed stays under its own name with no "~" copy, while month 1,
         // converted, was renamed with a trailing "~".
         EXPECT_TRUE(o.Exists("old/ALFA/2019K880.2"));
         EXPECT_FALSE(o.Exists("old/ALFA/2019K880.2~"));
         EXPECT_TRUE(o.Exists("old/ALFA/2019K880.1~"));
       }},
      {"the end of a firm's conversion counts its errors", FsOp::kOpen, "old/ALFA/baza_sp8.rek",
       1, dos::kAccessDenied, {"baza_sp8.rek", "błędy: 1"}, nullptr},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    Office o;
    // The fragment is converted to CP852 because that is how the program's paths reach the file
    // system.
    o.fs.FailNth(c.op, c.nth, c.error, Utf8ToCp852(c.path));
    FaultRun run = o.Run();
    // Exactly one injection proves the aimed call was reached; a case that no longer matches any
    // call fails here instead of passing without testing anything.
    EXPECT_EQ(o.fs.injected(), 1);
    // A single failing call must never end the run.
    EXPECT_EQ(run.exit_code, 0) << run.failure << run.last_screen;
    for (const std::string& s : c.shown) EXPECT_TRUE(run.ShowedError(s)) << s << "\n" << Errors(run);
    if (c.check) c.check(o);
  }
}

TEST(FaultCases, FirmNotEnteredInTheListIsSaidAndStaysUnfinished) {
  Office o;
  // FailFrom fails every lock of the list from the first on, so the list stays refused, the run
  // asks whether to wait, and the "Nie" answer gives up.
  o.fs.FailFrom(FsOp::kLock, 1, dos::kLockViolation, "new/SPISFIRM.DAT");
  FaultRunOptions options;
  options.answer_no = true;  // "Nie" to "Czy czekamy ?"
  FaultRun run = o.Run(options);
  EXPECT_EQ(run.exit_code, 0) << run.failure;
  // Neither firm got entered: both are named in errors and both directories keep the unfinished
  // mark.
  EXPECT_EQ(o.NewList(), kListedBefore);
  EXPECT_TRUE(run.ShowedError("Alfa s.c.")) << Errors(run);
  EXPECT_TRUE(run.ShowedError("Beta")) << Errors(run);
  EXPECT_TRUE(o.Exists("new/ALFA/" + fixture::UnfinishedMarkName()));
  EXPECT_TRUE(o.Exists("new/BETA/" + fixture::UnfinishedMarkName()));
}

TEST(FaultCases, FirmListWriteFailingAndTheUserStoppingKeepsEveryFirm) {
  Office o;
  o.fs.FailNth(FsOp::kWrite, 1, dos::kWriteFault, "new/SPISFIRM.DAT");
  FaultRunOptions options;
  options.answer_no = true;  // "Nie" to "Czy KONTYNUOWAĆ PRACĘ ?"
  FaultRun run = o.Run(options);
  // Stopping after the serious error ends the run with 255; the firms listed before survive and
  // ALFA stays marked unfinished.
  EXPECT_EQ(run.exit_code, 255) << run.failure;
  EXPECT_EQ(o.NewList(), kListedBefore);
  EXPECT_TRUE(o.Exists("new/ALFA/" + fixture::UnfinishedMarkName()));
}

// A run cut off in the middle of a firm, then run again: the firm is
// offered again, converted in full without questions about its own files,
// and listed once.
TEST(FaultCases, AnInterruptedFirmIsConvertedAgainInFull) {
  // Each cut names the failing call, whether the first run answers "Nie", and the exit code that
  // first run must end with.
  struct Cut {
    const char* what;
    FsOp op;
    const char* path;
    int nth;
    bool answer_no;
    int exit_code;
  };
  const Cut cuts[] = {
      {"the firm description cannot be opened", FsOp::kOpen, "old/ALFA/FIRMATXT.INI", 1, false,
       1},
      {"the user stops at a serious error of the firm list", FsOp::kWrite, "new/SPISFIRM.DAT",
       1, true, 255},
      {"the mark cannot be removed after the firm was listed", FsOp::kRemove,
       "new/ALFA/QZ18-19.NDK", 1, false, 0},
  };
  for (const Cut& c : cuts) {
    // Every cut runs twice, with hide_converted set in both runs or in neither.
    for (bool hide : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (hide ? ", months renamed" : ""));
      Office o;
      o.fs.FailNth(c.op, c.nth, dos::kAccessDenied, Utf8ToCp852(c.path));
      FaultRunOptions first;
      first.answer_no = c.answer_no;
      first.hide_converted = hide;
      EXPECT_EQ(o.Run(first).exit_code, c.exit_code);
      // Whatever cut the first run, ALFA must be left marked unfinished.
      EXPECT_TRUE(o.Exists("new/ALFA/" + fixture::UnfinishedMarkName()));
      // Removes the armed fault so the second run is fault-free.
      o.fs.Clear();

      FaultRunOptions again;
      again.hide_converted = hide;
      FaultRun run = o.Run(again);
      EXPECT_EQ(run.exit_code, 0) << run.failure;
      EXPECT_EQ(o.NewList(), kAllListed);
      // The rerun must rebuild ALFA byte for byte as the clean run did.
      EXPECT_EQ(TreeDiff(CleanFirm("ALFA"), o.Tree("new/ALFA")),
                std::vector<std::string>{});
      // The rerun raises no error about ALFA's own files and never asks about the target directory
      // it found, because the mark lets it convert the firm anew.
      EXPECT_FALSE(run.ShowedError("new/ALFA/")) << Errors(run);
      bool offered = false;
      for (const std::string& w : run.waits) {
        offered = offered || w.find("Odnaleziono katalog docelowy ALFA") != std::string::npos;
      }
      EXPECT_FALSE(offered);
    }
  }
}

TEST(FaultCases, FirmDirectoriesDifferingOnlyInCaseAreNotMerged) {
#ifdef _WIN32
  GTEST_SKIP() << "names differing only in case are one name on Windows";
#endif
  Office o;
  // Adds a second firm whose directory differs from ALFA only in case, listed as "Alfa bis".
  demo::WritePlainFirm(demo::OfficeWriter(o.dir.native()), "old", "alfa", "Alfa bis");
  o.Write("old/SPISFIRM.DAT", o.Read("old/SPISFIRM.DAT") +
                                  demo::FirmListRecord("Alfa bis", "alfa", "druga alfa"));
  FaultRun run = o.Run();
  EXPECT_EQ(run.exit_code, 0) << run.failure;
  // Neither firm is merged into the other: the list is unchanged, both are named in errors, and
  // ALFA matches the clean run.
  EXPECT_EQ(o.NewList(), kAllListed);
  EXPECT_TRUE(run.ShowedError("Alfa bis")) << Errors(run);
  EXPECT_TRUE(run.ShowedError("Alfa s.c.")) << Errors(run);
  EXPECT_EQ(TreeDiff(CleanFirm("ALFA"), o.Tree("new/ALFA")), std::vector<std::string>{});
}

TEST(FaultCases, NamesFromDataFilesThatCannotBeFileNamesAreRefused) {
  Office o;
  // Three names the program must refuse: one longer than 25 characters, one with a NUL byte after
  // "EXTRA.DAT", and a wildcard.
  o.Write("bin/qz18-19.LST", Utf8ToCp852("EXTRA_NAME_LONGER_THAN_25.DAT\r\n"
                                         "EXTRA.DAT") + std::string(1, '\0') + "X\r\nE*.DAT\r\n");
  o.Write("old/ALFA/EXTRA_NAME_LONGER_THAN_25.DAT", "long");
  // A file named like the long name cut short, so that a truncated name would find something to
  // copy.
  o.Write("old/ALFA/EXTRA_NAME_LONGER_THAN_25", "cut");
  o.Write("old/ALFA/stbazy.rek", o.Read("old/ALFA/stbazy.rek") +
                                     fixture::Record(367).Str(51, 12, "MA?ZYNY").str_bytes());
  o.Write("old/SPISFIRM.DAT", o.Read("old/SPISFIRM.DAT") +
                                  demo::FirmListRecord("Zla", std::string("BE") + '\x01' + "TA", ""));
  FaultRun run = o.Run();
  EXPECT_EQ(run.exit_code, 0) << run.failure;
  for (const char* name : {"EXTRA_NAME_LONGER_THAN_25.DAT", "E*.DAT", "MA?ZYNY"}) {
    EXPECT_TRUE(run.ShowedError(std::string("Niepoprawna nazwa pliku ") + name))
        << name << "\n" << Errors(run);
  }
  EXPECT_TRUE(run.ShowedError("Niepoprawny katalog")) << Errors(run);
  EXPECT_FALSE(o.Exists("new/ALFA/EXTRA.DAT"));
  EXPECT_FALSE(o.Exists("new/ALFA/EXTRA_NAME_LONGER_THAN_25"));
  EXPECT_EQ(o.NewList(), kAllListed);
}

TEST(FaultCases, ACopyTargetLockedByAnotherInstanceIsKept) {
  // Windows refuses writes into a range another handle has locked; wine
  // keeps its locks only between lockers.
  if (UnderWine()) GTEST_SKIP() << "wine does not refuse writes into locked ranges";
  Office o;
  // Holds KOLORY.QZ open read-write, sharing everything, and locks the largest positive 32-bit
  // range, so the run's writes into it are refused.
  std::unique_ptr<File> holder;
  ASSERT_EQ(o.real_fs.Open(o.Path("new/#BIN990/KOLORY.QZ"), Access::kReadWrite,
                           Sharing::kDenyNone, &holder),
            0);
  ASSERT_EQ(holder->Lock(0, 2147483647), 0);
  FaultRun run = o.Run();
  EXPECT_EQ(run.exit_code, 0) << run.failure;
  // The old colours survive, and the failed creation is shown while the run still ends with 0.
  EXPECT_EQ(o.Read("new/#BIN990/KOLORY.QZ"), "stare kolory");
  EXPECT_TRUE(run.ShowedError("Błąd Utworzenia pliku")) << Errors(run);
}

// The old firm list held open by another workstation (here a reader that
// shares it): the run waits and asks, and goes on once the other lets go.
TEST(FaultCases, AHeldOldFirmListIsWaitedFor) {
  // Both answers to the wait question: giving up, and waiting until the reader lets go.
  for (bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "given up" : "waited");
    Office o;
    const Text list = o.Path("old/SPISFIRM.DAT");
    NativeFileSystem& real = o.real_fs;
    ChildProcess reader([&real, list] {
      std::unique_ptr<File> f;
      if (real.Open(list, Access::kRead, Sharing::kDenyNone, &f) != 0) return 1;
      // Releasing the pointer keeps the handle from being closed, so the child holds the list
      // until it ends.
      f.release();  // held until the process ends
      return 0;
    });
    ASSERT_EQ(reader.Result(), 0);
    FaultRunOptions options;
    options.answer_no = give_up;
    bool asked = false;
    // Called at each screen the run waits on; only the question whether to wait counts, and when
    // waiting it lets the reader finish, which frees the list.
    options.on_wait = [&](const std::string& screen) {
      if (screen.find("Czy czekamy ?") == std::string::npos) return;
      asked = true;
      if (!give_up) reader.Finish();
    };
    FaultRun run = o.Run(options);
    EXPECT_TRUE(asked);
    if (give_up) {
      // Giving up ends with 1, names the list, and enters neither firm.
      EXPECT_EQ(run.exit_code, 1) << run.failure;
      EXPECT_TRUE(run.ShowedError("SPISFIRM.DAT")) << Errors(run);
      EXPECT_EQ(o.NewList(), kListedBefore);
    } else {
      EXPECT_EQ(run.exit_code, 0) << run.failure;
      EXPECT_EQ(o.NewList(), kAllListed);
    }
  }
}

// Two runs on one office at once: the second is refused before it writes
// anything, and the first goes on to the end.
TEST(FaultCases, ASecondRunOnTheSameOfficeIsRefused) {
  Office o;
  const std::string root = o.dir.native();
  const std::filesystem::path paused_file = o.Native("paused"), go_file = o.Native("go");
  // The first run goes in a child with its own native file system and no faults.
  ChildProcess first([&] {
    NativeFileSystem real;
    FaultRunOptions options;
    bool paused = false;
    // At its first question (whether to overwrite the old colours) the
    // first run waits until the second one has been tried.
    options.on_wait = [&](const std::string&) {
      // Pauses only at the first question: it signals through paused_file and waits for go_file.
      if (paused) return;
      paused = true;
      std::ofstream(paused_file).put('p');
      AwaitFile(go_file);
    };
    return fixture::RunFaultOffice(root, real, options).exit_code;
  });
  // The second run starts only once the first is paused, and the new tree is read first to prove
  // the second writes nothing.
  ASSERT_TRUE(AwaitFile(paused_file));
  Tree before = ReadTree(o.Native("new"));
  FaultRun second = o.Run();
  EXPECT_EQ(second.exit_code, 1) << second.failure;
  EXPECT_EQ(ReadTree(o.Native("new")), before);
  // The refusal must name the program folder.
  EXPECT_TRUE(second.ShowedError("qz18-19")) << Errors(second);
  // Lets the first run go on; it must finish with 0 and the full list.
  std::ofstream(go_file).put('g');
  EXPECT_EQ(first.Result(), 0);
  EXPECT_EQ(o.NewList(), kAllListed);
}

}  // namespace
}  // namespace qz
