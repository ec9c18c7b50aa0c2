/*
 * Tests the preview file system on a real directory tree. A run's creates, appends, overwrites,
 * renames and removals are made through the preview, then read back, listed and reported through
 * Changes and Settle, and a snapshot taken before Begin shows the real tree unchanged. The helpers
 * work through the FileSystem interface, so the same calls serve the preview or a real file
 * system. Child processes act as another program holding a lock and as a run that dies without
 * End, checking that share modes and locks are met and that the next Begin sweeps a dead run's
 * space.
 */
#include "platform/preview_file_system.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_env.h"
#include "support/tree_snapshot.h"

namespace qz {
namespace {

using fixture::DescribeDifference;
using fixture::SnapshotTree;

// Create makes or empties the file, so afterwards it holds exactly `bytes`; the first nonzero
// error of create, write or close is returned.
int Put(FileSystem& fs, const Text& path, const std::string& bytes) {
  std::unique_ptr<File> f;
  if (int e = fs.Create(path, &f)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

// Opening read-write with deny-write makes the preview copy the file into its space first; seeking
// to the current size puts the write after the old content, so 10 bytes plus "abc" give 13.
int Append(FileSystem& fs, const Text& path, const std::string& bytes) {
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &f)) return e;
  uint64_t size = 0;
  if (int e = f->Size(&size)) return e;
  if (int e = f->Seek(size)) return e;
  if (int e = f->Write(bytes.data(), bytes.size())) return e;
  return f->Close();
}

std::string Read(FileSystem& fs, const Text& path) {
  std::unique_ptr<File> f;
  if (fs.Open(path, Access::kRead, Sharing::kDenyNone, &f) != dos::kOk) return "<none>";
  std::string s(4096, '\0');
  std::size_t got = 0;
  f->Read(s.data(), s.size(), &got);
  s.resize(got);
  return s;
}

// "name size" of every entry of a search, or the error.
std::string Listing(FileSystem& fs, const Text& pattern, uint8_t attributes = attr::kAnyFile) {
  std::vector<DirEntry> found;
  int e = fs.Find(pattern, attributes, &found);
  if (e != dos::kOk) return "error " + std::to_string(e);
  std::string s;
  for (const DirEntry& d : found) {
    s += d.name + (d.attributes & attr::kDirectory ? "/" : " " + std::to_string(d.size)) + ";";
  }
  return s;
}

// Writes each change as its kind word, its path with `root` cut off and passed through
// WithSlashes, and its old>new sizes, one per line; kKinds is indexed by PreviewChange::Kind, so
// it must keep that enum's order.
std::string Describe(const std::vector<PreviewChange>& changes, const Text& root) {
  static const char* kKinds[] = {"made", "created", "overwritten", "appended", "renamed", "removed"};
  std::string s;
  for (const PreviewChange& c : changes) {
    s += std::string(kKinds[c.kind]) + " ";
    if (c.kind == PreviewChange::kRenamed) s += WithSlashes(c.from.substr(root.size())) + " -> ";
    s += WithSlashes(c.path.substr(root.size())) + " " + std::to_string(c.old_size) + ">" +
         std::to_string(c.new_size) + "\n";
  }
  return s;
}

// The tree is snapshotted before Begin so that later comparisons reveal any real change;
// PassThrough is given before Begin, on an inst/own that already exists.
struct PreviewTest : ::testing::Test {
  void SetUp() override {
    env.WriteFile("inst/a/x.dat", "0123456789");
    env.WriteFile("inst/a/y.dat", "yyyyy");
    env.WriteFile("inst/a/z.dat", "zz");
    env.WriteFile("inst/a/w.dat", "www");
    std::filesystem::create_directories(env.dir.native() + "/tmp");
    std::filesystem::create_directories(env.dir.native() + "/inst/own");
    before = SnapshotTree(env.dir.native() + "/inst");
    preview.PassThrough(env.Path("inst/own"));
    ASSERT_EQ(preview.Begin(env.Path("tmp")), 0);
  }
  Text P(const std::string& rel) const { return env.Path("inst/" + rel); }

  TestEnv env;
  fixture::TreeSnapshot before;
  PreviewFileSystem preview{env.fs};
};

TEST_F(PreviewTest, TheRunSeesItsChangesWhileNothingRealChanges) {
  ASSERT_EQ(Put(preview, P("a/new.dat"), "1234567"), 0);
  // The upper-case name reaches x.dat, as the later reads under the lower-case name show.
  ASSERT_EQ(Append(preview, P("A/X.DAT"), "abc"), 0);
  ASSERT_EQ(Put(preview, P("a/y.dat"), "YY"), 0);
  ASSERT_EQ(preview.MakeDir(P("a/d")), 0);
  // a/D/f.dat lands in the directory made as a/d, so directory lookups ignore case too.
  ASSERT_EQ(Put(preview, P("a/D/f.dat"), "f"), 0);
  ASSERT_EQ(preview.Rename(P("a/z.dat"), P("a/z.dat~")), 0);
  ASSERT_EQ(preview.Remove(P("a/w.dat")), 0);
  // A file of its own, made and taken away again, leaves no trace.
  ASSERT_EQ(Put(preview, P("a/t.tmp"), "t"), 0);
  ASSERT_EQ(preview.Remove(P("a/t.tmp")), 0);

  // Reads and searches see the changes: x.dat has its 10 bytes plus 3, and z.dat exists only under
  // its new name.
  EXPECT_EQ(Read(preview, P("a/x.dat")), "0123456789abc");
  EXPECT_EQ(Read(preview, P("a/z.dat~")), "zz");
  EXPECT_EQ(Read(preview, P("a/z.dat")), "<none>");
  EXPECT_EQ(Listing(preview, P("a/*.*")),
            "d/;new.dat 7;x.dat 13;y.dat 2;z.dat~ 2;");
  EXPECT_EQ(Listing(preview, P("a/*.*"), attr::kOrdinary), "new.dat 7;x.dat 13;y.dat 2;z.dat~ 2;");
  EXPECT_EQ(Listing(preview, P("a/x.dat")), "x.dat 13;");
  // A removed file searched by name gives an error rather than an empty listing; a missing
  // directory gives a different error.
  EXPECT_EQ(Listing(preview, P("a/w.dat")), "error 18");
  EXPECT_EQ(Listing(preview, P("a/d/*")), "f.dat 1;");
  EXPECT_EQ(Listing(preview, P("a/none/*")), "error 3");

  // The real run's errors, where it would meet them.
  std::unique_ptr<File> f;
  EXPECT_EQ(preview.Create(P("a/none/f"), &f), dos::kPathNotFound);
  EXPECT_EQ(preview.Create(P("a/b*d"), &f), dos::kInvalidName);
  // Creating over a directory and removing a directory as a file are both refused; RemoveDir
  // refuses d because it still holds f.dat.
  EXPECT_EQ(preview.Create(P("a/d"), &f), dos::kAccessDenied);
  EXPECT_EQ(preview.MakeDir(P("a/D")), dos::kFileExists);
  EXPECT_EQ(preview.MakeDir(P("a")), dos::kFileExists);
  // Rename refuses a target that exists and a source already removed.
  EXPECT_EQ(preview.Rename(P("a/x.dat"), P("a/y.dat")), dos::kFileExists);
  EXPECT_EQ(preview.Rename(P("a/w.dat"), P("a/v.dat")), dos::kFileNotFound);
  EXPECT_EQ(preview.Open(P("a/w.dat"), Access::kRead, Sharing::kDenyNone, &f), dos::kFileNotFound);
  EXPECT_EQ(preview.Remove(P("a/d")), dos::kAccessDenied);
  EXPECT_EQ(preview.RemoveDir(P("a/d")), dos::kDirNotEmpty);

  // Below its own folder the run writes for real.
  ASSERT_EQ(Put(preview, P("own/log.txt"), "log"), 0);
  EXPECT_EQ(env.ReadFile("inst/own/log.txt"), "log");
  // The real log is deleted so that the snapshot comparison below sees the tree as it was.
  std::filesystem::remove(env.dir.native() + "/inst/own/log.txt");

  // Changes come in the order of each file's first change; t.tmp, created and then removed, is
  // absent, and a made directory reports 0>0.
  const std::string all =
      "created a/new.dat 0>7\n"
      "appended A/x.dat 10>13\n"
      "overwritten a/y.dat 5>2\n"
      "made a/d 0>0\n"
      "created a/D/f.dat 0>1\n"
      "renamed a/z.dat -> a/z.dat~ 2>2\n"
      "removed a/w.dat 3>0\n";
  EXPECT_EQ(Describe(preview.Changes(), P("")), all);
  EXPECT_EQ(DescribeDifference(before, SnapshotTree(env.dir.native() + "/inst")), "");

  // Settled, the changes are handed over and forgotten but for the kept.
  EXPECT_EQ(Describe(preview.Settle({P("a/y.dat")}), P("")),
            "created a/new.dat 0>7\n"
            "appended A/x.dat 10>13\n"
            "made a/d 0>0\n"
            "created a/D/f.dat 0>1\n"
            "renamed a/z.dat -> a/z.dat~ 2>2\n"
            "removed a/w.dat 3>0\n");
  // Only the kept y.dat is still recorded and still reads its preview content, while settled files
  // read and list as the real ones again.
  EXPECT_EQ(Describe(preview.Changes(), P("")), "overwritten a/y.dat 5>2\n");
  EXPECT_EQ(Read(preview, P("a/y.dat")), "YY");
  EXPECT_EQ(Read(preview, P("a/x.dat")), "0123456789");
  EXPECT_EQ(Listing(preview, P("a/*.*")), "w.dat 3;x.dat 10;y.dat 2;z.dat 2;");
  const Text space = preview.space();
  EXPECT_FALSE(space.empty());
  // End must remove the whole space, leaving tmp empty.
  EXPECT_EQ(preview.End(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(env.dir.native() + "/tmp"));
  // The real files are what a read sees again.
  EXPECT_EQ(Read(preview, P("a/y.dat")), "yyyyy");
}

TEST_F(PreviewTest, ShareModesAndLocksBehaveAsOnRealFiles) {
  std::unique_ptr<File> first, second;
  // The preview also holds the real x.dat with the sharing asked for, so a second read-write open
  // meets the first open's deny-write, while a reader is let in.
  ASSERT_EQ(preview.Open(P("a/x.dat"), Access::kReadWrite, Sharing::kDenyWrite, &first), 0);
  EXPECT_EQ(preview.Open(P("a/x.dat"), Access::kReadWrite, Sharing::kDenyNone, &second),
            dos::kSharingViolation);
  ASSERT_EQ(preview.Open(P("a/x.dat"), Access::kRead, Sharing::kDenyNone, &second), 0);
  // Both handles are on the same file, so the second handle's overlapping range is refused.
  ASSERT_EQ(first->Lock(0, 100), 0);
  EXPECT_EQ(second->Lock(50, 1), dos::kLockViolation);
  first.reset();
  second.reset();

  // Another program holding a real file locked is met as a real run would.
  const Text list = P("a/y.dat");
  // The child keeps its handle in a static so that the lock outlives the lambda's return, until
  // Finish.
  ChildProcess holder([&] {
    NativeFileSystem fs;
    std::unique_ptr<File> f;
    if (fs.Open(list, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 1;
    static std::unique_ptr<File> keep;
    keep = std::move(f);
    return keep->Lock(0, 2147483647) == 0 ? 0 : 2;
  });
  ASSERT_EQ(holder.Result(), 0);
  // The open succeeds because the child denies nothing, but the lock runs into the child's lock on
  // the held real file.
  ASSERT_EQ(preview.Open(list, Access::kReadWrite, Sharing::kDenyNone, &first), 0);
  EXPECT_EQ(first->Lock(0, 2147483647), dos::kLockViolation);
  holder.Finish();
  // Once the child is finished, its lock is gone; the write goes only to the copy in the space, so
  // the real y.dat keeps its content.
  EXPECT_EQ(first->Lock(0, 2147483647), 0);
  ASSERT_EQ(first->Write("Q", 1), 0);
  EXPECT_EQ(first->Unlock(0, 2147483647), 0);
  first.reset();
  EXPECT_EQ(env.ReadFile("inst/a/y.dat"), "yyyyy");
}

TEST(PreviewFsTest, ASpaceLeftByADeadProcessIsRemovedNextTime) {
  TestEnv env;
  std::filesystem::create_directories(env.dir.native() + "/tmp");
  env.WriteFile("a.dat", "a");
  ChildProcess dies([&] {
    NativeFileSystem fs;
    // The object is never deleted, so neither End nor the destructor removes its space.
    static PreviewFileSystem* kept = new PreviewFileSystem(fs);  // never ends
    if (kept->Begin(env.Path("tmp")) != 0) return 1;
    return Put(*kept, env.Path("a.dat"), "changed") == 0 ? 0 : 2;
  });
  // The child changed a.dat through its preview, so tmp now holds its space.
  ASSERT_EQ(dies.Result(), 0);
  ASSERT_FALSE(std::filesystem::is_empty(env.dir.native() + "/tmp"));
  {
    // While its owner lives, a space stays.
    PreviewFileSystem other(env.fs);
    ASSERT_EQ(other.Begin(env.Path("tmp")), 0);
    // This Begin must not sweep the live child's space, so it makes a space of its own beside it,
    // under the name checked here.
    EXPECT_TRUE(std::filesystem::exists(env.dir.native() + "/tmp/~qzpodglad1"));
  }
  // After Finish the child is gone; other's destructor already removed other's space when the
  // block closed.
  dies.Finish();
  PreviewFileSystem next(env.fs);
  ASSERT_EQ(next.Begin(env.Path("tmp")), 0);
  // next's Begin sweeps the dead space, so its own space does not need the further name.
  EXPECT_FALSE(std::filesystem::exists(env.dir.native() + "/tmp/~qzpodglad2"));
  EXPECT_EQ(next.End(), 0);
  // After End nothing is left in tmp, the dead space included, and the real a.dat never changed.
  EXPECT_TRUE(std::filesystem::is_empty(env.dir.native() + "/tmp"));
  EXPECT_EQ(env.ReadFile("a.dat"), "a");
}

}  // namespace
}  // namespace qz
