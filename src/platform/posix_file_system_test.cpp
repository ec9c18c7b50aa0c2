// What only the POSIX backend does: two names that differ only by case can
// both exist there. What every backend does is in file_system_contract_test.cpp.

#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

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

}  // namespace
}  // namespace qz
