#include "platform/journaling_file_system.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/content_digest.h"
#include "support/test_env.h"

namespace qz {
namespace {

uint64_t DigestOf(const std::string& s) {
  ContentDigest d;
  d.Update(s.data(), s.size());
  return d.Value();
}

int WriteAll(FileSystem& fs, const Text& path, const std::string& bytes) {
  std::unique_ptr<File> f;
  if (int e = fs.Create(path, &f)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

int AppendTo(FileSystem& fs, const Text& path, const std::string& bytes, Access access = Access::kReadWrite) {
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, access, Sharing::kDenyWrite, &f)) return e;
  uint64_t size = 0;
  if (int e = f->Size(&size)) return e;
  if (int e = f->Seek(size)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

int WriteAt(FileSystem& fs, const Text& path, uint64_t at, const std::string& bytes) {
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &f)) return e;
  if (int e = f->Seek(at)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

/// A journaling file system over the test's fault-injecting one, recording
/// into "run/" of the test directory; the tool's folder "run/" is exempt.
struct JournalingTest : ::testing::Test {
  void SetUp() override {
    env.WriteFile("run/.keep", "");
    ASSERT_EQ(JournalWriter::Open(env.fs, env.Path("run/dziennik.txt"), 0, &writer), 0);
    jfs.Exempt(env.Path("run"));
    ASSERT_EQ(jfs.Begin(writer.get(), env.Path("run/")), 0);
  }

  std::vector<JournalEntry> Entries() {
    std::vector<JournalEntry> out;
    EXPECT_EQ(ReadJournal(env.real_fs, env.Path("run/dziennik.txt"), &out), 0);
    return out;
  }

  /// The entries as "kind path [size]" lines, the test directory left out
  /// and paths written with "/".
  std::string Described() {
    std::string d;
    for (const JournalEntry& e : Entries()) {
      d += static_cast<char>(e.kind);
      d += ' ' + WithSlashes(e.path.substr(e.path.empty() ? 0 : env.Path("").size()));
      if (e.kind == JournalKind::kRenamed) d += " " + WithSlashes(e.path2.substr(env.Path("").size()));
      if (e.kind == JournalKind::kKept || e.kind == JournalKind::kBackedUp ||
          e.kind == JournalKind::kLeft) {
        d += " " + std::to_string(e.size);
      }
      if (e.kind == JournalKind::kFailed) d += "#" + std::to_string(e.number);
      d += "\n";
    }
    return d;
  }

  TestEnv env;
  std::unique_ptr<JournalWriter> writer;
  JournalingFileSystem jfs{env.fs};
};

TEST_F(JournalingTest, AnnouncesEveryChangeAndKeepsOldContentOnce) {
  env.WriteFile("new/old.dat", "0123456789");
  env.WriteFile("new/grow.dat", "abc");
  env.WriteFile("old/2019K880.1", "ledger");
  env.WriteFile("new/gone.dat", "bye");

  ASSERT_EQ(jfs.MakeDir(env.Path("new/FIRMA")), 0);
  ASSERT_EQ(WriteAll(jfs, env.Path("new/FIRMA/a.rek"), "new file"), 0);
  ASSERT_EQ(WriteAll(jfs, env.Path("new/OLD.DAT"), "replaced"), 0);
  ASSERT_EQ(WriteAll(jfs, env.Path("new/old.dat"), "again"), 0);  // kept once only
  ASSERT_EQ(AppendTo(jfs, env.Path("new/grow.dat"), "def"), 0);
  ASSERT_EQ(AppendTo(jfs, env.Path("new/grow.dat"), "ghi"), 0);
  ASSERT_EQ(WriteAt(jfs, env.Path("new/grow.dat"), 1, "X"), 0);  // now into the old bytes
  ASSERT_EQ(jfs.Rename(env.Path("old/2019K880.1"), env.Path("old/2019K880.1~")), 0);
  ASSERT_EQ(jfs.Remove(env.Path("new/gone.dat")), 0);
  ASSERT_EQ(WriteAll(jfs, env.Path("new/tmp.dat"), "t"), 0);
  ASSERT_EQ(jfs.Remove(env.Path("new/tmp.dat")), 0);

  EXPECT_EQ(Described(),
            "D new/FIRMA\n"
            "C new/FIRMA/a.rek\n"
            "L new/FIRMA/a.rek 8\n"
            "B new/OLD.DAT 10\n"
            "L new/OLD.DAT 8\n"
            "W new/old.dat\n"
            "L new/old.dat 5\n"
            "K new/grow.dat 3\n"
            "W new/grow.dat\n"
            "L new/grow.dat 6\n"
            "W new/grow.dat\n"
            "L new/grow.dat 9\n"
            "B new/grow.dat 3\n"
            "W new/grow.dat\n"
            "L new/grow.dat 9\n"
            "R old/2019K880.1 old/2019K880.1~\n"
            "B new/gone.dat 3\n"
            "X new/gone.dat\n"
            "C new/tmp.dat\n"
            "L new/tmp.dat 1\n"
            "X new/tmp.dat\n");
  std::vector<JournalEntry> e = Entries();
  // The backups hold exactly the old bytes; the digests what was left.
  EXPECT_EQ(env.ReadFile("run/0000/" + e[3].path2), "0123456789");
  EXPECT_EQ(env.ReadFile("run/0000/" + e[12].path2), "abc");
  EXPECT_EQ(env.ReadFile("run/0000/" + e[16].path2), "bye");
  EXPECT_EQ(e[2].digest, DigestOf("new file"));
  EXPECT_EQ(e[14].digest, DigestOf("aXcdefghi"));
  EXPECT_EQ(e[15].digest, DigestOf("ledger"));
  EXPECT_EQ(env.ReadFile("new/grow.dat"), "aXcdefghi");
  EXPECT_EQ(jfs.backup_bytes(), 16u);
}

// A file the run made and removes after the tracks were forgotten: kept
// across `Forget`, its removal is that of a file of the run's own (no copy
// of its content); a file not kept is taken as found.
TEST_F(JournalingTest, AFileKeptAcrossForgettingIsRemovedAsTheRunsOwn) {
  env.WriteFile("new/.keep", "");
  ASSERT_EQ(WriteAll(jfs, env.Path("new/MARK.NDK"), "m"), 0);
  ASSERT_EQ(WriteAll(jfs, env.Path("new/other.dat"), "o"), 0);
  jfs.KeepUntilRemoved(env.Path("new/mark.ndk"));
  jfs.Forget();
  ASSERT_EQ(jfs.Remove(env.Path("new/MARK.NDK")), 0);
  ASSERT_EQ(jfs.Remove(env.Path("new/other.dat")), 0);
  EXPECT_EQ(Described(),
            "C new/MARK.NDK\n"
            "L new/MARK.NDK 1\n"
            "C new/other.dat\n"
            "L new/other.dat 1\n"
            "X new/MARK.NDK\n"
            "B new/other.dat 1\n"
            "X new/other.dat\n");
  EXPECT_EQ(jfs.backup_bytes(), 1u);
}

TEST_F(JournalingTest, FollowsRenamedFilesAndLeavesItsOwnFolderAndTheListAlone) {
  env.WriteFile("new/SPISFIRM.DAT", "");
  ::remove((env.dir.native() + "/new/SPISFIRM.DAT").c_str());
  jfs.RecordOnlyCreation(env.Path("new/spisfirm.dat"));
  ASSERT_EQ(WriteAll(jfs, env.Path("run/transcript.log"), "log"), 0);
  ASSERT_EQ(WriteAll(jfs, env.Path("new/SPISFIRM.DAT"), "firm"), 0);
  ASSERT_EQ(AppendTo(jfs, env.Path("new/SPISFIRM.DAT"), "firm2"), 0);
  // A file the run made and renamed is still its own: no backup.
  ASSERT_EQ(WriteAll(jfs, env.Path("new/a.tmp"), "1"), 0);
  ASSERT_EQ(jfs.Rename(env.Path("new/a.tmp"), env.Path("new/a.dat")), 0);
  ASSERT_EQ(AppendTo(jfs, env.Path("new/a.dat"), "2"), 0);
  EXPECT_EQ(Described(),
            "S new/SPISFIRM.DAT\n"
            "C new/a.tmp\n"
            "L new/a.tmp 1\n"
            "R new/a.tmp new/a.dat\n"
            "W new/a.dat\n"
            "L new/a.dat 2\n");
}

TEST_F(JournalingTest, AChangeThatCannotBeJournalledIsNotMade) {
  env.WriteFile("new/old.dat", "0123456789");
  // Its entry cannot be written: no file is made.
  env.fs.FailNth(FsOp::kWrite, 1, dos::kDiskFull);
  EXPECT_EQ(WriteAll(jfs, env.Path("new/a.dat"), "x"), dos::kDiskFull);
  EXPECT_FALSE(env.Exists("new/a.dat"));
  // The backup cannot be written: the old content stays.
  env.fs.FailNth(FsOp::kWrite, 1, dos::kDiskFull);
  EXPECT_EQ(WriteAll(jfs, env.Path("new/old.dat"), "x"), dos::kDiskFull);
  EXPECT_EQ(env.ReadFile("new/old.dat"), "0123456789");
  // Reading it for its digest fails: no rename.
  env.fs.FailNth(FsOp::kRead, 1, dos::kReadFault);
  EXPECT_EQ(jfs.Rename(env.Path("new/old.dat"), env.Path("new/old.dat~")), dos::kReadFault);
  EXPECT_TRUE(env.Exists("new/old.dat"));
  // Its entry is written but cannot be forced to the disk: no rename, and
  // the entry is marked as failed.
  env.WriteFile("new/b", "b");
  env.fs.FailNth(FsOp::kFlush, 1, dos::kWriteFault);
  EXPECT_EQ(jfs.Rename(env.Path("new/b"), env.Path("new/b~")), dos::kWriteFault);
  EXPECT_TRUE(env.Exists("new/b"));
  // A change that fails after its entry is marked as failed too.
  env.WriteFile("new/b~", "taken");
  EXPECT_EQ(jfs.Rename(env.Path("new/b"), env.Path("new/b~")), dos::kFileExists);
  EXPECT_EQ(jfs.journal_error(), dos::kDiskFull);
  EXPECT_EQ(Described(), "R new/b new/b~\nF #0\nR new/b new/b~\nF #2\n");
}

TEST_F(JournalingTest, WriteOnlyHandlesAndCutsAreFollowed) {
  env.WriteFile("new/w.dat", "0123456789");
  env.WriteFile("new/t.dat", "0123456789");
  ASSERT_EQ(AppendTo(jfs, env.Path("new/w.dat"), "AB", Access::kWrite), 0);
  ASSERT_EQ(WriteAt(jfs, env.Path("new/w.dat"), 0, "Z"), 0);
  std::unique_ptr<File> f;
  ASSERT_EQ(jfs.Open(env.Path("new/t.dat"), Access::kReadWrite, Sharing::kDenyNone, &f), 0);
  ASSERT_EQ(f->Seek(4), 0);
  ASSERT_EQ(f->Truncate(), 0);
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(Described(),
            "K new/w.dat 10\n"
            "W new/w.dat\n"
            "L new/w.dat 12\n"
            "B new/w.dat 10\n"
            "W new/w.dat\n"
            "L new/w.dat 12\n"
            "B new/t.dat 10\n"
            "W new/t.dat\n"
            "L new/t.dat 4\n");
  EXPECT_EQ(Entries()[2].digest, DigestOf("0123456789AB"));
  EXPECT_EQ(Entries()[8].digest, DigestOf("0123"));
}

TEST(JournalingFsTest, PassesEverythingOnWhenNotRecording) {
  TestEnv env;
  JournalingFileSystem jfs(env.fs);
  ASSERT_EQ(WriteAll(jfs, env.Path("a"), "x"), 0);
  ASSERT_EQ(jfs.MakeDir(env.Path("d")), 0);
  ASSERT_EQ(jfs.Rename(env.Path("a"), env.Path("d/b")), 0);
  EXPECT_EQ(env.ReadFile("d/b"), "x");
  EXPECT_FALSE(jfs.recording());
}

}  // namespace
}  // namespace qz
