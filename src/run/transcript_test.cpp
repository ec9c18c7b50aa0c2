/*
 * Checks Transcript: CP852 text arrives in the file as UTF-8 after a byte order mark, with CR LF
 * line ends, and lines reach the file only on a size limit, a timed check or an explicit Flush. An
 * existing file is never replaced, and the first write error is kept while everything after it is
 * dropped.
 */
#include "run/transcript.h"

#include <gtest/gtest.h>

#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

// Create writes and flushes this mark at once, so every file starts with it.
const std::string kBom = "\xEF\xBB\xBF";

TEST(TranscriptTest, WritesUtf8LinesWithCrLf) {
  TestEnv env;
  std::unique_ptr<Transcript> t;
  ASSERT_EQ(Transcript::Create(env.fs, env.clock, env.Path("run.log"), &t), 0);
  t->Write("Kopiuję "_cp);
  // The length is given so that the zero byte stays in the Text; the expected output shows the
  // zero byte as a space and 0x10 as its screen glyph.
  t->Write(Text("A\0B", 3) + "\x10");  // a zero byte shows blank, others as glyphs
  EXPECT_TRUE(t->mid_line());
  t->EndLine();
  // Write ignores empty text, so an empty line is only CR LF.
  t->Line("");
  // Three bytes of the summary's rule byte come out as three box-drawing characters.
  t->Line(Text(3, '\xC4'));
  t->Close();
  EXPECT_EQ(env.ReadFile("run.log"), kBom + "Kopiuję A B►\r\n\r\n───\r\n");
  EXPECT_EQ(t->error(), 0);
}

TEST(TranscriptTest, LinesReachTheFileByFlushTimeOrSize) {
  TestEnv env;
  std::unique_ptr<Transcript> t;
  ASSERT_EQ(Transcript::Create(env.fs, env.clock, env.Path("run.log"), &t), 0);
  t->Line("first");
  // The clock has not moved, so the first line is still pending after one end of line.
  EXPECT_EQ(env.ReadFile("run.log"), kBom);  // gathered, not written yet
  env.clock.Advance(250);
  // "first" made the count 1 and these fourteen lines bring it to 15, one short of the 16 at which
  // the clock is read.
  for (int i = 2; i <= 15; ++i) t->Line("line " + std::to_string(i));
  EXPECT_EQ(env.ReadFile("run.log"), kBom);  // the clock is looked at every 16 lines
  // The sixteenth line triggers the clock check; 250 ms have passed since the flush at Create,
  // which meets kFlushAfterMs, so all pending lines are written.
  t->Line("sixteenth");
  EXPECT_TRUE(env.ReadFile("run.log").ends_with("line 15\r\nsixteenth\r\n"));
  t->Write("a question ? ");
  // An explicit Flush writes an open line without a line end.
  t->Flush();  // before a wait: the line so far is kept
  EXPECT_TRUE(env.ReadFile("run.log").ends_with("sixteenth\r\na question ? "));
  // 1000 lines of 99 bytes plus CR LF make 101000 bytes; the clock does not move, so only the 64
  // KiB limit can write them, and it does so once pending text reaches 65536 bytes.
  for (int i = 0; i < 1000; ++i) t->Line(Text(99, 'x'));
  EXPECT_GE(env.ReadFile("run.log").size(), 64u * 1024);
}

TEST(TranscriptTest, AnExistingFileIsNeverReplaced) {
  TestEnv env;
  // Create finds the file through a search and refuses it before any create is tried.
  env.WriteFile("run.log", "kept");
  std::unique_ptr<Transcript> t;
  EXPECT_EQ(Transcript::Create(env.fs, env.clock, env.Path("run.log"), &t), dos::kFileExists);
  EXPECT_EQ(env.ReadFile("run.log"), "kept");
  env.fs.FailNth(FsOp::kCreate, 1, dos::kAccessDenied);
  // A create error is returned unchanged and no transcript is made.
  EXPECT_EQ(Transcript::Create(env.fs, env.clock, env.Path("other.log"), &t), dos::kAccessDenied);
}

TEST(TranscriptTest, AWriteErrorStopsTheWritingAndIsKept) {
  TestEnv env;
  std::unique_ptr<Transcript> t;
  ASSERT_EQ(Transcript::Create(env.fs, env.clock, env.Path("run.log"), &t), 0);
  // The byte order mark was written at Create, so the first write to fail is the one for "lost".
  env.fs.FailNth(FsOp::kWrite, 1, dos::kDiskFull);
  t->Line("lost");
  t->Flush();
  EXPECT_EQ(t->error(), dos::kDiskFull);
  // After the error, lines are gathered and dropped on each flush without any write being tried.
  t->Line("not written either");
  t->Close();
  // Only the byte order mark from before the failure is in the file.
  EXPECT_EQ(env.ReadFile("run.log"), kBom);
  // Close keeps the first error and does not replace it with its own.
  EXPECT_EQ(t->error(), dos::kDiskFull);
}

}  // namespace
}  // namespace qz
