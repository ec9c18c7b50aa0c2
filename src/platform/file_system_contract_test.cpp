// What every real file system backend promises through `FileSystem`, run
// against the backend of the system the tests are built for (POSIX, or
// Windows under wine).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/find_name.h"
#include "platform/native_platform.h"
#include "support/child_process.h"
#include "support/native_files.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

namespace stdfs = std::filesystem;

class FsContractTest : public ::testing::Test {
 protected:
  TestEnv env;
  NativeFileSystem& fs = env.real_fs;

  std::string ReadVia(const Text& path) { return ReadThrough(fs, path); }
  stdfs::path Native(const std::string& relative) const {
    return Utf8Path(env.dir.native()) / Utf8Path(relative);
  }
  /// The names in a directory as the system stores them (UTF-8), sorted.
  std::vector<std::string> NamesOnDisk(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(Native(relative))) {
      names.push_back(Utf8Of(e.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeReadOnly(const std::string& relative) const {
    stdfs::permissions(Native(relative), stdfs::perms::owner_write | stdfs::perms::group_write |
                                             stdfs::perms::others_write,
                       stdfs::perm_options::remove);
  }
};

TEST_F(FsContractTest, FindsEveryPathComponentWithoutRegardToCase) {
  env.WriteFile("Firma1/2019VJ17.rek", "ledger");
  env.WriteFile("Łódź/Żółw.TXT", "polish");
  EXPECT_EQ(ReadVia(env.Path("FIRMA1/2019vJ17.REK")), "ledger");
  EXPECT_EQ(ReadVia(env.Path("firma1/2019vj17.rek")), "ledger");
  // Polish capitals and small letters are one letter for file names.
  EXPECT_EQ(ReadVia(env.Path("ŁÓDŹ/żółw.txt"_cp)), "polish");
  EXPECT_EQ(ReadVia(env.Path("łódź/ŻÓŁW.txt"_cp)), "polish");
}

TEST_F(FsContractTest, CreateReplacesAFileWhoseNameDiffersOnlyByCase) {
  env.WriteFile("sub/DATA.Rek", "old contents");
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Create(env.Path("SUB/data.REK"), &f), 0);
  ASSERT_EQ(f->Write("new", 3), 0);
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(NamesOnDisk("sub"), std::vector<std::string>{"DATA.Rek"});
  EXPECT_EQ(env.ReadFile("sub/DATA.Rek"), "new");
}

TEST_F(FsContractTest, NewNamesKeepTheirCaseAndPolishLettersRoundTrip) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Create(env.Path("Zażółć.Rek"_cp), &f), 0);
  ASSERT_EQ(f->Close(), 0);
  ASSERT_EQ(fs.MakeDir(env.Path("Kat_Ąę"_cp)), 0);
  // On disk the names are the Unicode letters, not the code page's bytes.
  EXPECT_EQ(NamesOnDisk(""), (std::vector<std::string>{"Kat_Ąę", "Zażółć.Rek"}));
  std::vector<DirEntry> found;
  ASSERT_EQ(fs.Find(env.Path("*.*"), attr::kAnyFile, &found), 0);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "Kat_Ąę"_cp);
  EXPECT_EQ(found[1].name, "Zażółć.Rek"_cp);
}

TEST_F(FsContractTest, ReadWriteSeekSizeTruncate) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Create(env.Path("r.bin"), &f), 0);
  ASSERT_EQ(f->Write("0123456789", 10), 0);
  uint64_t v = 0;
  ASSERT_EQ(f->Size(&v), 0);
  EXPECT_EQ(v, 10u);
  ASSERT_EQ(f->Seek(4), 0);
  char buf[8];
  std::size_t got = 0;
  ASSERT_EQ(f->Read(buf, 3, &got), 0);
  EXPECT_EQ(std::string(buf, got), "456");
  ASSERT_EQ(f->Tell(&v), 0);
  EXPECT_EQ(v, 7u);
  ASSERT_EQ(f->Truncate(), 0);
  ASSERT_EQ(f->Read(buf, 8, &got), 0);
  EXPECT_EQ(got, 0u);  // end of file
  ASSERT_EQ(f->Flush(), 0);
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(env.ReadFile("r.bin"), "0123456");
  // Every call on a closed file is refused.
  EXPECT_EQ(f->Read(buf, 1, &got), dos::kInvalidHandle);
  EXPECT_EQ(f->Write("x", 1), dos::kInvalidHandle);
  EXPECT_EQ(f->Close(), dos::kInvalidHandle);
  // A file opened for reading only flushes (nothing) without complaint.
  ASSERT_EQ(fs.Open(env.Path("r.bin"), Access::kRead, Sharing::kDenyNone, &f), 0);
  EXPECT_EQ(f->Flush(), 0);
}

// A size is often asked twice in a row; whatever changes the file in
// between, through a file open already or through the file system, the
// second answer is the file as it is then.
TEST_F(FsContractTest, ASearchAskedAgainSeesWhatChangedInBetween) {
  env.WriteFile("d/Grow.bin", "12");
  const Text path = env.Path("d/Grow.bin");
  auto size = [&] {
    std::vector<DirEntry> found;
    int e = fs.Find(path, attr::kAnyFile, &found);
    return e == dos::kOk ? std::to_string(found.front().size) : "error " + std::to_string(e);
  };
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f), 0);
  EXPECT_EQ(size(), "2");
  ASSERT_EQ(f->Seek(2), 0);
  ASSERT_EQ(f->Write("345", 3), 0);
  EXPECT_EQ(size(), "5");
  ASSERT_EQ(f->Seek(1), 0);
  ASSERT_EQ(f->Truncate(), 0);
  EXPECT_EQ(size(), "1");
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(env.ReadFile("d/Grow.bin"), "1");
  EXPECT_EQ(size(), "1");
  ASSERT_EQ(fs.Remove(path), 0);
  EXPECT_EQ(size(), "error 18");
  std::unique_ptr<File> g;
  ASSERT_EQ(fs.Create(path, &g), 0);
  ASSERT_EQ(g->Write("abcd", 4), 0);
  EXPECT_EQ(size(), "4");
  ASSERT_EQ(g->Close(), 0);
  ASSERT_EQ(fs.Rename(path, env.Path("d/Other.bin")), 0);
  EXPECT_EQ(size(), "error 18");
}

TEST_F(FsContractTest, FindPatternsAndAttributes) {
  env.WriteFile("2019KOL2.rek", "12345");
  env.WriteFile("2019vJ17.REK", "");
  env.WriteFile("README", "x");
  env.WriteFile(".hidden", "h");
  MarkHidden(Native(".hidden"));
  env.WriteFile("Dane/inner.txt", "i");
  env.WriteFile("ro.txt", "r");
  MakeReadOnly("ro.txt");
  // Matched on the whole name: an extension that only begins with the
  // pattern's (a short 8.3 name would end in ".REK") is no match.
  env.WriteFile("dane.rekord", "long");

  struct Case {
    const char* pattern;
    uint8_t attributes;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.*", attr::kOrdinary,
       {".hidden", "2019KOL2.rek", "2019vJ17.REK", "README", "dane.rekord", "ro.txt"}},
      {"*.*", attr::kAnyFile,
       {".hidden", "2019KOL2.rek", "2019vJ17.REK", "Dane", "README", "dane.rekord", "ro.txt"}},
      {"*", 0, {"2019KOL2.rek", "2019vJ17.REK", "README", "dane.rekord", "ro.txt"}},
      {"*.REK", 0, {"2019KOL2.rek", "2019vJ17.REK"}},
      {"2019*.rek", 0, {"2019KOL2.rek", "2019vJ17.REK"}},
      {"2019???2.REK", 0, {"2019KOL2.rek"}},
      {"2019vj17.rek", 0, {"2019vJ17.REK"}},
      {"readme.*", 0, {"README"}},
      {"DANE", attr::kDirectory, {"Dane"}},
      {"DANE/*.TXT", 0, {"inner.txt"}},
  };
  for (const Case& c : cases) {
    std::vector<DirEntry> out;
    EXPECT_EQ(fs.Find(env.Path(c.pattern), c.attributes, &out), 0) << c.pattern;
    std::vector<std::string> names;
    for (const DirEntry& e : out) names.push_back(e.name);
    EXPECT_EQ(names, c.names) << c.pattern;
  }

  std::vector<DirEntry> out;
  ASSERT_EQ(fs.Find(env.Path("*.*"), attr::kAnyFile, &out), 0);
  auto entry = [&](const std::string& name) {
    for (const DirEntry& e : out)
      if (e.name == name) return e;
    return DirEntry{};
  };
  EXPECT_EQ(entry("2019KOL2.rek").size, 5u);
  EXPECT_EQ(entry("2019KOL2.rek").attributes, attr::kArchive);
  EXPECT_EQ(entry(".hidden").attributes, attr::kArchive | attr::kHidden);
  EXPECT_EQ(entry("Dane").attributes, attr::kDirectory);
  EXPECT_EQ(entry("Dane").size, 0u);
  EXPECT_EQ(entry("ro.txt").attributes, attr::kArchive | attr::kReadOnly);

  EXPECT_EQ(fs.Find(env.Path("*.xyz"), attr::kAnyFile, &out), dos::kNoMoreFiles);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(fs.Find(env.Path("Dane"), attr::kOrdinary, &out), dos::kNoMoreFiles);
  EXPECT_EQ(fs.Find(env.Path("Dane/"), attr::kAnyFile, &out), dos::kNoMoreFiles);
  EXPECT_EQ(fs.Find(env.Path("missing/*.*"), attr::kAnyFile, &out), dos::kPathNotFound);
  EXPECT_EQ(fs.Find(env.Path("README/*.*"), attr::kAnyFile, &out), dos::kPathNotFound);
  EXPECT_EQ(fs.Find(env.Path("Dane/x/y"), attr::kAnyFile, &out), dos::kPathNotFound);
  EXPECT_EQ(fs.Find(env.Path("missing/y"), attr::kAnyFile, &out), dos::kPathNotFound);
  EXPECT_EQ(fs.Find(env.Path("README/y"), attr::kAnyFile, &out), dos::kPathNotFound);
  EXPECT_EQ(fs.Find(env.Path("Dane/y"), attr::kAnyFile, &out), dos::kNoMoreFiles);
  // A badly formed name: a control character, or a wildcard where one name
  // is looked for.
  EXPECT_EQ(fs.Find(env.Path("README\x01.rek"), attr::kAnyFile, &out), dos::kInvalidFormat);
  EXPECT_EQ(fs.Find(env.Path("Read\x01/*.*"), attr::kAnyFile, &out), dos::kInvalidFormat);
  EXPECT_EQ(FindName(fs, env.Path("readme.*"), attr::kAnyFile, &out), dos::kInvalidFormat);
  EXPECT_EQ(FindName(fs, env.Path("READM?"), attr::kAnyFile, &out), dos::kInvalidFormat);
  EXPECT_EQ(FindName(fs, env.Path("readme"), attr::kAnyFile, &out), dos::kOk);
  EXPECT_EQ(out.size(), 1u);
}

TEST_F(FsContractTest, ErrorNumbers) {
  env.WriteFile("file.txt", "x");
  env.WriteFile("dir/inner.txt", "y");
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.Open(env.Path("none.txt"), Access::kRead, Sharing::kDenyNone, &f), dos::kFileNotFound);
  EXPECT_EQ(fs.Open(env.Path("nodir/a.txt"), Access::kRead, Sharing::kDenyNone, &f),
            dos::kPathNotFound);
  EXPECT_EQ(fs.Open(env.Path("file.txt/a"), Access::kRead, Sharing::kDenyNone, &f),
            dos::kPathNotFound);
  EXPECT_EQ(fs.Open(env.Path("dir"), Access::kRead, Sharing::kDenyNone, &f), dos::kAccessDenied);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(fs.Create(env.Path("nodir/a.txt"), &f), dos::kPathNotFound);
  EXPECT_EQ(fs.Create(env.Path("a*b.txt"), &f), dos::kInvalidName);
  EXPECT_EQ(fs.Open(env.Path("a?b.txt"), Access::kRead, Sharing::kDenyNone, &f), dos::kInvalidName);
  EXPECT_EQ(fs.MakeDir(env.Path("bad\x01" "dir")), dos::kInvalidName);
  EXPECT_EQ(fs.Create(env.Path("DIR"), &f), dos::kAccessDenied);
  EXPECT_EQ(fs.MakeDir(env.Path("Dir")), dos::kFileExists);
  EXPECT_EQ(fs.MakeDir(env.Path("FILE.txt")), dos::kFileExists);
  EXPECT_EQ(fs.MakeDir(env.Path("nodir/sub")), dos::kPathNotFound);
  EXPECT_EQ(fs.Remove(env.Path("none.txt")), dos::kFileNotFound);
  EXPECT_EQ(fs.Remove(env.Path("dir")), dos::kAccessDenied);
  EXPECT_EQ(fs.Rename(env.Path("none.txt"), env.Path("b.txt")), dos::kFileNotFound);
  EXPECT_EQ(fs.Rename(env.Path("FILE.TXT"), env.Path("nodir/b.txt")), dos::kPathNotFound);
  EXPECT_EQ(fs.Rename(env.Path("FILE.TXT"), env.Path("dir/INNER.TXT")), dos::kFileExists);
  EXPECT_EQ(env.ReadFile("dir/inner.txt"), "y");  // not replaced
  EXPECT_EQ(env.ReadFile("file.txt"), "x");

  // A handle used against its access mode.
  ASSERT_EQ(fs.Open(env.Path("file.txt"), Access::kRead, Sharing::kDenyNone, &f), 0);
  EXPECT_EQ(f->Write("z", 1), dos::kAccessDenied);
  EXPECT_EQ(f->Truncate(), dos::kAccessDenied);
  f.reset();
  ASSERT_EQ(fs.Open(env.Path("file.txt"), Access::kWrite, Sharing::kDenyNone, &f), 0);
  char c;
  std::size_t got;
  EXPECT_EQ(f->Read(&c, 1, &got), dos::kAccessDenied);
  f.reset();

  // A read-only file is kept by Remove.
  MakeReadOnly("file.txt");
  EXPECT_EQ(fs.Remove(env.Path("file.txt")), dos::kAccessDenied);
  EXPECT_EQ(env.ReadFile("file.txt"), "x");
}

TEST_F(FsContractTest, RenameRemoveMakeDirAndCurrentDir) {
  env.WriteFile("Old.txt", "data");
  ASSERT_EQ(fs.Rename(env.Path("OLD.TXT"), env.Path("new.txt~")), 0);
  EXPECT_EQ(env.ReadFile("new.txt~"), "data");
  EXPECT_FALSE(env.Exists("Old.txt"));
  // A change of letter case only is a rename to the name as written.
  ASSERT_EQ(fs.Rename(env.Path("new.txt~"), env.Path("NEW.TXT~")), 0);
  EXPECT_EQ(NamesOnDisk(""), std::vector<std::string>{"NEW.TXT~"});
  ASSERT_EQ(fs.Rename(env.Path("NEW.TXT~"), env.Path("NEW.TXT~")), 0);  // as it is
  EXPECT_EQ(NamesOnDisk(""), std::vector<std::string>{"NEW.TXT~"});
  ASSERT_EQ(fs.Remove(env.Path("new.TXT~")), 0);
  EXPECT_TRUE(NamesOnDisk("").empty());
  ASSERT_EQ(fs.MakeDir(env.Path("A")), 0);
  ASSERT_EQ(fs.MakeDir(env.Path("a/B")), 0);
  EXPECT_TRUE(stdfs::is_directory(Native("A/B")));
  ASSERT_EQ(fs.Rename(env.Path("a/b"), env.Path("A/Bb")), 0);  // directories too
  EXPECT_TRUE(stdfs::is_directory(Native("A/Bb")));
  // Only an empty directory goes, found without regard to case.
  EXPECT_EQ(fs.RemoveDir(env.Path("a")), dos::kDirNotEmpty);
  env.WriteFile("A/f", "x");
  EXPECT_EQ(fs.RemoveDir(env.Path("A/F")), dos::kAccessDenied);
  EXPECT_EQ(fs.RemoveDir(env.Path("A/none")), dos::kPathNotFound);
  ASSERT_EQ(fs.RemoveDir(env.Path("A/bB")), 0);
  EXPECT_FALSE(stdfs::exists(Native("A/Bb")));

  Text cwd;
  ASSERT_EQ(fs.CurrentDir(&cwd), 0);
  EXPECT_EQ(Cp852ToUtf8(cwd), Utf8Of(stdfs::current_path()));
}

// A zero byte would cut the name at the system call: "x.txt\0y" is not
// "x.txt".
TEST_F(FsContractTest, ZeroBytesInNamesAreRefused) {
  env.WriteFile("full/x.txt", "x");
  const Text cut = env.Path("full/x.txt") + Text(1, '\0') + "y";
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.Open(cut, Access::kRead, Sharing::kDenyNone, &f), dos::kInvalidName);
  EXPECT_EQ(fs.Create(cut, &f), dos::kInvalidName);
  EXPECT_EQ(fs.CreateNew(cut, &f), dos::kInvalidName);
  std::vector<DirEntry> found;
  EXPECT_EQ(fs.Find(cut, attr::kAnyFile, &found), dos::kInvalidFormat);
  EXPECT_EQ(fs.MakeDir(env.Path("full") + Text(1, '\0')), dos::kInvalidName);
  EXPECT_EQ(env.ReadFile("full/x.txt"), "x");
}

TEST_F(FsContractTest, CreateNewNeverTakesAnExistingName) {
  env.WriteFile("SPISFIRM.DAT", "firms");
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.CreateNew(env.Path("spisfirm.dat"), &f), dos::kFileExists);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(env.ReadFile("SPISFIRM.DAT"), "firms");
  ASSERT_EQ(fs.CreateNew(env.Path("NEW.DAT"), &f), 0);
  ASSERT_EQ(f->Write("n", 1), 0);
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(env.ReadFile("NEW.DAT"), "n");
  EXPECT_EQ(fs.CreateNew(env.Path("nodir/NEW.DAT"), &f), dos::kPathNotFound);
}

// What was written goes to stable storage without an error, files still
// open, renamed or removed since included.
TEST_F(FsContractTest, SyncToDiskTakesEverythingWrittenSinceTheLastSync) {
  auto write = [&](const char* name, std::unique_ptr<File>* f) {
    ASSERT_EQ(fs.Create(env.Path(name), f), 0);
    ASSERT_EQ((*f)->Write(name, 5), 0);
  };
  std::unique_ptr<File> open, closed, renamed, removed;
  write("open.dat", &open);
  write("closed.dat", &closed);
  write("renamed.dat", &renamed);
  write("removed.dat", &removed);
  for (auto* f : {&closed, &renamed, &removed}) ASSERT_EQ((*f)->Close(), 0);
  ASSERT_EQ(fs.Rename(env.Path("renamed.dat"), env.Path("renamed.da~")), 0);
  ASSERT_EQ(fs.Remove(env.Path("removed.dat")), 0);
  EXPECT_EQ(fs.SyncToDisk(env.Path("")), 0);
  ASSERT_EQ(open->Write("+", 1), 0);
  EXPECT_EQ(fs.SyncToDisk(env.Path("")), 0);
  ASSERT_EQ(open->Close(), 0);
  EXPECT_EQ(env.ReadFile("open.dat"), "open.+");
  EXPECT_EQ(env.ReadFile("closed.dat"), "close");
  EXPECT_EQ(env.ReadFile("renamed.da~"), "renam");
  EXPECT_EQ(fs.SyncToDisk(env.Path("")), 0);  // nothing left to do
}

// A sync begun in the background ends without an error while the caller
// goes on writing, and a later one takes what was written meanwhile.
TEST_F(FsContractTest, BegunSyncGoesOnWhileTheCallerWrites) {
  std::unique_ptr<File> f;
  ASSERT_EQ(fs.Create(env.Path("one.dat"), &f), 0);
  ASSERT_EQ(f->Write("first", 5), 0);
  std::unique_ptr<PendingSync> sync = fs.BeginSync(env.Path(""));
  ASSERT_NE(sync, nullptr);
  ASSERT_EQ(f->Write("+more", 5), 0);
  std::unique_ptr<File> g;
  ASSERT_EQ(fs.Create(env.Path("two.dat"), &g), 0);
  ASSERT_EQ(g->Write("two", 3), 0);
  ASSERT_EQ(g->Close(), 0);
  EXPECT_EQ(sync->Wait(), 0);
  EXPECT_TRUE(sync->Done());
  EXPECT_EQ(sync->Wait(), 0);  // asking again gives the same
  ASSERT_EQ(f->Close(), 0);
  EXPECT_EQ(fs.BeginSync(env.Path(""))->Wait(), 0);
  EXPECT_EQ(env.ReadFile("one.dat"), "first+more");
  EXPECT_EQ(env.ReadFile("two.dat"), "two");
}

// Opens `path` as a second opener and reports the DOS error number.
int TryOpen(FileSystem& fs, const Text& path, Access a, Sharing s) {
  std::unique_ptr<File> f;
  return fs.Open(path, a, s, &f);
}

TEST_F(FsContractTest, SharingModesFollowTheDosShareTable) {
  env.WriteFile("shared.dat", "0123456789");
  const Text path = env.Path("shared.dat");
  struct Case {
    Access first_access;
    Sharing first;
    Access second_access;
    Sharing second;
    int expected;
  };
  const Case cases[] = {
      {Access::kReadWrite, Sharing::kDenyNone, Access::kReadWrite, Sharing::kDenyNone, 0},
      {Access::kReadWrite, Sharing::kCompatibility, Access::kRead, Sharing::kCompatibility, 0},
      {Access::kRead, Sharing::kExclusive, Access::kRead, Sharing::kDenyNone, 32},
      {Access::kRead, Sharing::kDenyNone, Access::kRead, Sharing::kExclusive, 32},
      {Access::kWrite, Sharing::kDenyNone, Access::kRead, Sharing::kExclusive, 32},
      {Access::kRead, Sharing::kDenyWrite, Access::kRead, Sharing::kDenyNone, 0},
      {Access::kRead, Sharing::kDenyWrite, Access::kReadWrite, Sharing::kDenyNone, 32},
      {Access::kRead, Sharing::kDenyWrite, Access::kRead, Sharing::kDenyWrite, 0},
      {Access::kReadWrite, Sharing::kDenyNone, Access::kRead, Sharing::kDenyWrite, 32},
      {Access::kRead, Sharing::kDenyNone, Access::kRead, Sharing::kDenyWrite, 0},
      {Access::kWrite, Sharing::kDenyRead, Access::kRead, Sharing::kDenyNone, 32},
      {Access::kWrite, Sharing::kDenyRead, Access::kWrite, Sharing::kDenyNone, 0},
      {Access::kRead, Sharing::kDenyNone, Access::kWrite, Sharing::kDenyRead, 32},
  };
  for (const Case& c : cases) {
    std::unique_ptr<File> first;
    ASSERT_EQ(fs.Open(path, c.first_access, c.first, &first), 0);
    EXPECT_EQ(TryOpen(fs, path, c.second_access, c.second), c.expected)
        << int(c.first_access) << "/" << int(c.first) << " then " << int(c.second_access) << "/"
        << int(c.second);
  }
  // Closing the exclusive opener frees the file; Create respects it too.
  std::unique_ptr<File> excl;
  ASSERT_EQ(fs.Open(env.Path("SHARED.DAT"), Access::kRead, Sharing::kExclusive, &excl), 0);
  std::unique_ptr<File> created;
  EXPECT_EQ(fs.Create(path, &created), dos::kSharingViolation);
  ASSERT_EQ(excl->Close(), 0);
  EXPECT_EQ(env.ReadFile("shared.dat"), "0123456789");  // not emptied
  EXPECT_EQ(TryOpen(fs, path, Access::kReadWrite, Sharing::kExclusive), 0);
}

TEST_F(FsContractTest, LocksExcludeOtherOpenersAndNeverWait) {
  env.WriteFile("list.dat", std::string(100, 'x'));
  const Text path = env.Path("list.dat");
  std::unique_ptr<File> a, b, ro;
  ASSERT_EQ(fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &a), 0);
  ASSERT_EQ(fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &b), 0);
  ASSERT_EQ(fs.Open(path, Access::kRead, Sharing::kDenyNone, &ro), 0);
  ASSERT_EQ(a->Lock(0, 2147483647), 0);
  EXPECT_EQ(b->Lock(0, 1), dos::kLockViolation);
  EXPECT_EQ(ro->Lock(50, 1), dos::kLockViolation);
  EXPECT_EQ(a->Lock(10, 1), dos::kLockViolation);  // overlaps its own lock
  // Ranges beyond the whole-file lock stay free, up to the 32-bit limit.
  EXPECT_EQ(b->Lock(0xFFFFFFF0u, 0xFFFFFFFFu), 0);
  EXPECT_EQ(a->Unlock(0, 1), dos::kLockViolation);  // not the range locked
  ASSERT_EQ(a->Unlock(0, 2147483647), 0);
  EXPECT_EQ(a->Unlock(0, 2147483647), dos::kLockViolation);
  ASSERT_EQ(ro->Lock(0, 1), 0);  // a read-only opener locks as well
  EXPECT_EQ(b->Lock(0, 1), dos::kLockViolation);
  ASSERT_EQ(ro->Close(), 0);  // closing releases the lock
  EXPECT_EQ(b->Lock(0, 1), 0);
}

TEST_F(FsContractTest, LockedRangesKeepOtherOpenersFromChangingTheFile) {
  // Windows refuses writes into a range another handle has locked; wine
  // keeps its locks only between lockers.
  if (UnderWine()) GTEST_SKIP() << "wine does not refuse writes into locked ranges";
  env.WriteFile("target.rek", "keep me");
  const Text path = env.Path("target.rek");
  std::unique_ptr<File> holder, writer, created;
  ASSERT_EQ(fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &holder), 0);
  ASSERT_EQ(fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &writer), 0);
  ASSERT_EQ(holder->Lock(0, 2147483647), 0);
  EXPECT_EQ(fs.Create(path, &created), dos::kLockViolation);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(writer->Write("x", 1), dos::kLockViolation);
  ASSERT_EQ(writer->Seek(3), 0);
  EXPECT_EQ(writer->Truncate(), dos::kLockViolation);
  EXPECT_EQ(env.ReadFile("target.rek"), "keep me");
  // The holder itself writes freely, and a lock on the first byte only
  // leaves the rest of the file writable.
  ASSERT_EQ(holder->Write("K", 1), 0);
  ASSERT_EQ(holder->Unlock(0, 2147483647), 0);
  ASSERT_EQ(holder->Lock(0, 1), 0);
  ASSERT_EQ(writer->Seek(1), 0);
  EXPECT_EQ(writer->Write("E", 1), 0);
  EXPECT_EQ(fs.Create(path, &created), dos::kLockViolation);
  ASSERT_EQ(holder->Close(), 0);
  EXPECT_EQ(env.ReadFile("target.rek"), "KEep me");
  EXPECT_EQ(fs.Create(path, &created), 0);
}

TEST_F(FsContractTest, SharingAndLocksBetweenProcesses) {
  env.WriteFile("SPISFIRM.DAT", std::string(103, 'a'));
  const Text path = env.Path("spisfirm.dat");
  {
    ChildProcess child([&] {
      std::unique_ptr<File> f;
      return fs.Open(path, Access::kRead, Sharing::kExclusive, &f) == 0 ? (f.release(), 0) : 1;
    });
    ASSERT_EQ(child.Result(), 0);
    EXPECT_EQ(TryOpen(fs, path, Access::kReadWrite, Sharing::kDenyNone), dos::kSharingViolation);
    child.Finish();
    EXPECT_EQ(TryOpen(fs, path, Access::kReadWrite, Sharing::kDenyNone), 0);
  }
  {
    std::unique_ptr<File> mine;
    ASSERT_EQ(fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &mine), 0);
    ChildProcess child([&] {
      std::unique_ptr<File> f;
      if (fs.Open(path, Access::kRead, Sharing::kExclusive, &f) != dos::kSharingViolation) return 1;
      if (fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 2;
      if (f->Lock(0, 2147483647) != 0) return 3;
      f.release();  // keep the lock until the process ends
      return 0;
    });
    ASSERT_EQ(child.Result(), 0);
    EXPECT_EQ(mine->Lock(0, 2147483647), dos::kLockViolation);
    EXPECT_EQ(mine->Lock(0, 1), dos::kLockViolation);
    child.Finish();
    EXPECT_EQ(mine->Lock(0, 2147483647), 0);
  }
}

// Two processes racing for exclusive opens: never both inside at once. The
// holder marks byte 0 while inside; finding it marked is an overlap.
TEST_F(FsContractTest, RacingExclusiveOpensNeverOverlap) {
  env.WriteFile("race.dat", "0");
  const Text path = env.Path("race.dat");
  // Two opens that register at the same moment may both fail; like the
  // program's own retry loop, each side backs off (by a different pause, so
  // that the two cannot stay in step) before it tries again. Each side makes
  // its rounds and then goes on until it has been inside a few times, so that
  // a loaded machine that starves one side for a while cannot decide the
  // result; only the time limit ends a side that never gets in.
  constexpr int kRounds = 300;
  constexpr int kMinEntries = 20;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto run = [&](int backoff_us) {
    int overlaps = 0, entered = 0;
    for (int i = 0; (i < kRounds || entered < kMinEntries) &&
                    std::chrono::steady_clock::now() < deadline;
         ++i) {
      std::unique_ptr<File> f;
      if (fs.Open(path, Access::kReadWrite, Sharing::kExclusive, &f) != 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(backoff_us));
        continue;
      }
      ++entered;
      char c = 0;
      std::size_t got = 0;
      f->Read(&c, 1, &got);
      if (c == '1') ++overlaps;
      f->Seek(0);
      f->Write("1", 1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      f->Seek(0);
      f->Write("0", 1);
    }
    return std::pair(overlaps, entered);
  };
  // 1: the other side saw an overlap; 2: it never got in before the limit.
  ChildProcess other(
      [&] {
        auto [other_overlaps, other_entered] = run(70);
        return other_overlaps != 0 ? 1 : other_entered == 0 ? 2 : 0;
      },
      false);
  other.Go();
  auto [overlaps, entered] = run(130);
  EXPECT_EQ(other.Result(), 0);
  EXPECT_EQ(overlaps, 0);
  EXPECT_GT(entered, 0);
}

}  // namespace
}  // namespace qz
