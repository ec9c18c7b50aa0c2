// What only the POSIX backend does: two names that differ only by case can
// both exist there. What every backend does is in file_system_contract_test.cpp.

#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

#include "platform/private_dirs.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

namespace stdfs = std::filesystem;

// The names in `dir` as the system stores them, sorted.
std::vector<std::string> NamesOnDisk(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PosixFsTest : public ::testing::Test {
 protected:
  TestEnv env;
  PosixFileSystem& fs = env.real_fs;

  std::string ReadVia(const Text& path) { return ReadThrough(fs, path); }
};

TEST_F(PosixFsTest, ExactSpellingWinsOverOtherCase) {
  env.WriteFile("abc.dat", "small");
  env.WriteFile("ABC.dat", "capital");
  EXPECT_EQ(ReadVia(env.Path("abc.dat")), "small");
  EXPECT_EQ(ReadVia(env.Path("ABC.dat")), "capital");
  // No exact match: the first name in byte order is taken.
  EXPECT_EQ(ReadVia(env.Path("Abc.DAT")), "capital");
}

TEST_F(PosixFsTest, FindOfAPlainNameTakesTheExactSpellingFirst) {
  env.WriteFile("Data.rek", "12");
  env.WriteFile("DATA.REK", "1234");
  env.WriteFile("Sub/x", "");
  struct Case {
    const char* pattern;
    uint8_t attributes;
    std::vector<std::pair<std::string, uint32_t>> found;
  };
  const Case cases[] = {
      {"Data.rek", 0, {{"Data.rek", 2}}},                    // as Open would take it
      {"DATA.REK", 0, {{"DATA.REK", 4}}},
      {"data.rek", 0, {{"DATA.REK", 4}, {"Data.rek", 2}}},   // no exact spelling: every case
      {"Data.*", 0, {{"DATA.REK", 4}, {"Data.rek", 2}}},
      {"Sub", attr::kDirectory, {{"Sub", 0}}},
  };
  for (const Case& c : cases) {
    std::vector<DirEntry> out;
    EXPECT_EQ(fs.Find(env.Path(c.pattern), c.attributes, &out), 0) << c.pattern;
    std::vector<std::pair<std::string, uint32_t>> found;
    for (const DirEntry& e : out) found.emplace_back(e.name, e.size);
    EXPECT_EQ(found, c.found) << c.pattern;
  }
  std::vector<DirEntry> out;
  EXPECT_EQ(fs.Find(env.Path("Sub"), attr::kOrdinary, &out), dos::kNoMoreFiles);
  EXPECT_EQ(fs.Find(env.Path("Sub/x/y"), attr::kAnyFile, &out), dos::kPathNotFound);
}

// Without write permission a file cannot be opened for writing (the
// superuser ignores permissions).
TEST_F(PosixFsTest, PermissionsRefuseWriting) {
  env.WriteFile("file.txt", "x");
  ::chmod((env.dir.native() + "/file.txt").c_str(), 0444);
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes anyway";
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.Open(env.Path("file.txt"), Access::kReadWrite, Sharing::kDenyNone, &f),
            dos::kAccessDenied);
}

// Of many processes creating one name at once, exactly one gets it.
TEST_F(PosixFsTest, CreateNewRacesHaveOneWinner) {
  for (int round = 0; round < 20; ++round) {
    const Text name = env.Path("race" + std::to_string(round) + ".dat");
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < 4; ++i) {
      pid_t pid = ::fork();
      if (pid == 0) {
        char go;
        (void)!::read(pipes[0], &go, 1);
        std::unique_ptr<File> mine;
        ::_exit(fs.CreateNew(name, &mine) == 0 ? 0 : 1);
      }
      pids.push_back(pid);
    }
    (void)!::write(pipes[1], "gggg", 4);
    int winners = 0;
    for (pid_t pid : pids) {
      int st = 0;
      ::waitpid(pid, &st, 0);
      if (WIFEXITED(st) && WEXITSTATUS(st) == 0) ++winners;
    }
    ::close(pipes[0]);
    ::close(pipes[1]);
    EXPECT_EQ(winners, 1) << round;
  }
}

TEST_F(PosixFsTest, PrivateDirectoriesAnswerLookupsFromWhatWasMadeThere) {
  const Text firm = env.Path("F001");
  ASSERT_EQ(fs.MakePrivateDir(firm), dos::kOk);
  auto create = [&](const Text& name, const std::string& bytes) {
    std::unique_ptr<File> f;
    ASSERT_EQ(fs.Create(firm + "/" + name, &f), dos::kOk) << name;
    ASSERT_EQ(f->Write(bytes.data(), bytes.size()), dos::kOk);
    ASSERT_EQ(f->Close(), dos::kOk);
  };
  auto found = [&](const Text& name) {
    std::vector<DirEntry> out;
    int e = fs.Find(firm + "/" + name, attr::kAnyFile, &out);
    return e == dos::kOk ? out.front().name + ":" + std::to_string(out.front().size)
                         : "error " + std::to_string(e);
  };
  create("2019K990.1", "entries");
  create("Żółw.Rek"_cp, "x");
  // Any letter case finds the names made here; one file, never two.
  EXPECT_EQ(found("2019k990.1"), "2019K990.1:7");
  EXPECT_EQ(found("żÓŁW.rek"_cp), "Żółw.Rek:1"_cp);
  EXPECT_EQ(ReadVia(firm + "/2019k990.1"), "entries");
  create("2019k990.1", "new");
  EXPECT_EQ(NamesOnDisk(env.dir.native() + "/F001"),
            (std::vector<std::string>{"2019K990.1", "Żółw.Rek"}));
  EXPECT_EQ(found("2019K990.2"), "error 18");
  // A folder made inside is private too; renames and removals are followed.
  ASSERT_EQ(fs.MakeDir(firm + "/_2019"), dos::kOk);
  create("_2019/a.KST", "k");
  EXPECT_EQ(found("_2019/A.kst"), "a.KST:1");
  ASSERT_EQ(fs.Rename(firm + "/2019K990.1", firm + "/2019K990.1~"), dos::kOk);
  EXPECT_EQ(found("2019k990.1"), "error 18");
  EXPECT_EQ(found("2019K990.1~"), "2019K990.1~:3");
  ASSERT_EQ(fs.Remove(firm + "/ŻÓŁW.REK"_cp), dos::kOk);
  EXPECT_EQ(found("żółw.rek"_cp), "error 18");
  std::unique_ptr<File> bad;
  EXPECT_EQ(fs.Create(firm + "/b?", &bad), dos::kInvalidName);

  // The directory is the process's own: a name another program slipped in
  // is not looked for (nobody may write there) ...
  env.WriteFile("F001/Outside.txt", "o");
  EXPECT_EQ(found("OUTSIDE.TXT"), "error 18");
  EXPECT_EQ(found("Outside.txt"), "error 18");
  // ... until it is no longer private.
  fs.EndPrivateDir(firm);
  EXPECT_EQ(found("OUTSIDE.TXT"), "Outside.txt:1");
  EXPECT_EQ(found("_2019/a.kst"), "a.KST:1");

  // A directory that exists already is never private.
  EXPECT_EQ(fs.MakePrivateDir(env.Path("f001")), dos::kFileExists);
  env.WriteFile("F001/Second.txt", "s");
  EXPECT_EQ(found("SECOND.TXT"), "Second.txt:1");
}

TEST_F(PosixFsTest, AReusedListingServesAGroupOfLookupsAndSeesOwnChanges) {
  env.WriteFile("old/Ledger.1", "1");
  const Text old = env.Path("old");
  auto found = [&](const Text& pattern) {
    std::vector<DirEntry> out;
    int e = fs.Find(old + "/" + pattern, attr::kAnyFile, &out);
    std::string names = e == dos::kOk ? "" : "error " + std::to_string(e);
    for (const DirEntry& d : out) names += (names.empty() ? "" : " ") + Cp852ToUtf8(d.name);
    return names;
  };
  {
    ReusedListingScope scope(fs, old);
    EXPECT_EQ(found("LEDGER.1"), "Ledger.1");  // listed here, once
    EXPECT_EQ(found("ledger.2"), "error 18");
    env.WriteFile("old/LEDGER.2", "2");  // another program adds a name
    EXPECT_EQ(found("ledger.2"), "error 18");
    EXPECT_EQ(found("LEDGER.2"), "LEDGER.2");  // its exact spelling is always looked at
    EXPECT_EQ(found("ledger.*"), "Ledger.1");
    // The process's own changes are seen at once (the directory is listed
    // again).
    ASSERT_EQ(fs.Rename(old + "/ledger.1", old + "/Ledger.1~"), dos::kOk);
    EXPECT_EQ(found("ledger.1"), "error 18");
    EXPECT_EQ(found("ledger.*"), "LEDGER.2 Ledger.1~");
  }
  EXPECT_EQ(found("ledger.2"), "LEDGER.2");
}

TEST_F(PosixFsTest, AnOpenAfterASizeTestSeesTheFileAsItIsThen) {
  env.WriteFile("old/2019K880.1", "12345");
  const Text path = env.Path("old/2019K880.1");
  std::vector<DirEntry> out;
  ASSERT_EQ(fs.Find(path, attr::kOrdinary, &out), dos::kOk);
  EXPECT_EQ(out.front().size, 5u);
  env.WriteFile("old/2019K880.1", "123");  // changed by another program
  EXPECT_EQ(ReadVia(path), "123");
  ASSERT_EQ(fs.Find(path, attr::kOrdinary, &out), dos::kOk);
  stdfs::remove(env.dir.native() + "/old/2019K880.1");
  std::unique_ptr<File> f;
  EXPECT_EQ(fs.Open(path, Access::kRead, Sharing::kDenyNone, &f), dos::kFileNotFound);
}

TEST(PrivateDirsTest, KeepsTheNewestDirectoriesAndForgetsWhatLiesBelow) {
  PrivateDirs dirs;
  std::string on_disk;
  dirs.Add("/n/F001/");
  dirs.Add("/n/F001/_2019");
  dirs.AddName("/n/F001", "ABC", "abc");
  dirs.AddName("/n/F002", "X", "x");  // not private: ignored
  EXPECT_EQ(dirs.Find("/n/F001/", "aBc", &on_disk), PrivateDirs::Lookup::kPresent);
  EXPECT_EQ(on_disk, "abc");
  EXPECT_EQ(dirs.Find("/n/F001", "abd", &on_disk), PrivateDirs::Lookup::kAbsent);
  EXPECT_EQ(dirs.Find("/n/F002", "x", &on_disk), PrivateDirs::Lookup::kNotPrivate);
  dirs.Forget("/n/F001");
  EXPECT_FALSE(dirs.Holds("/n/F001"));
  EXPECT_FALSE(dirs.Holds("/n/F001/_2019"));
  dirs.Add("/n/F0010");
  dirs.Forget("/n/F001");  // a sibling with a longer name stays
  EXPECT_TRUE(dirs.Holds("/n/F0010"));
  for (std::size_t i = 0; i < PrivateDirs::kMaxDirs; ++i) dirs.Add("/n/G" + std::to_string(i));
  EXPECT_FALSE(dirs.Holds("/n/F0010"));  // the oldest went
  EXPECT_TRUE(dirs.Holds("/n/G0"));
}

}  // namespace
}  // namespace qz
