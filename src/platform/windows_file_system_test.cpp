// What only the Windows backend has to get right: names Windows reads as
// devices or streams, paths beyond 260 characters, both separators, UNC
// paths. What every backend does is in file_system_contract_test.cpp.

#include "platform/windows_file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

class WindowsFsTest : public ::testing::Test {
 protected:
  TestEnv env;
  WindowsFileSystem& fs = env.real_fs;

  int CreateWith(const Text& path, const std::string& bytes) {
    std::unique_ptr<File> f;
    if (int e = fs.Create(path, &f)) return e;
    if (int e = f->Write(bytes.data(), bytes.size())) return e;
    return f->Close();
  }
  std::string ReadVia(const Text& path) { return ReadThrough(fs, path); }
};

// A firm directory or file name read from a data file never reaches a
// device or an alternate data stream: such names are refused as names.
TEST_F(WindowsFsTest, DeviceNamesAndStreamsAreRefusedAsNames) {
  env.WriteFile("real.txt", "data");
  std::unique_ptr<File> f;
  for (const char* name : {"CON", "nul.txt", "Aux", "COM1", "lpt9.dat", "CONOUT$", "x/PRN/y.txt",
                           "real.txt:stream", "a<b", "a|b", "a\"b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs.Create(env.Path(name), &f), dos::kInvalidName);
    EXPECT_EQ(fs.Open(env.Path(name), Access::kRead, Sharing::kDenyNone, &f), dos::kInvalidName);
    EXPECT_EQ(fs.MakeDir(env.Path(name)), dos::kInvalidName);
    EXPECT_EQ(fs.Rename(env.Path("real.txt"), env.Path(name)), dos::kInvalidName);
    std::vector<DirEntry> found;
    EXPECT_NE(fs.Find(env.Path(name), attr::kAnyFile, &found), dos::kOk);
    EXPECT_TRUE(found.empty());
  }
  std::vector<DirEntry> found;
  EXPECT_EQ(fs.Find(env.Path("CON/*.*"), attr::kAnyFile, &found), dos::kPathNotFound);
  EXPECT_EQ(env.ReadFile("real.txt"), "data");
  // Names that only look alike are ordinary names.
  for (const char* name : {"CONSOLE", "COM10", "NULL.TXT", "LPT"}) {
    EXPECT_EQ(CreateWith(env.Path(name), name), dos::kOk) << name;
    EXPECT_EQ(ReadVia(env.Path(name)), name);
  }
}

TEST_F(WindowsFsTest, PathsBeyondTheOldLengthLimit) {
  Text dir = env.Path("");
  std::string relative;
  while (dir.size() < 300) {
    relative += "katalog_o_dlugiej_nazwie_" + std::to_string(relative.size()) + "/";
    dir = env.Path(relative);
    ASSERT_EQ(fs.MakeDir(dir.substr(0, dir.size() - 1)), dos::kOk) << dir.size();
  }
  const Text file = dir + "2019_ROK.REK";
  ASSERT_GT(file.size(), 300u);
  ASSERT_EQ(CreateWith(file, "rok"), dos::kOk);
  EXPECT_EQ(ReadVia(file), "rok");
  std::vector<DirEntry> found;
  ASSERT_EQ(fs.Find(dir + "*.REK", attr::kOrdinary, &found), dos::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 3u);
  ASSERT_EQ(fs.Rename(file, dir + "2019_rok.rek~"), dos::kOk);
  EXPECT_EQ(fs.Remove(dir + "2019_ROK.REK~"), dos::kOk);
}

TEST_F(WindowsFsTest, BothSeparatorsAndDriveRelativeRoots) {
  env.WriteFile("Firma/Plik.dat", "mixed");
  Text forward = env.Path("");
  for (char& c : forward) {
    if (c == '\\') c = '/';
  }
  EXPECT_EQ(ReadVia(forward + "FIRMA/plik.DAT"), "mixed");
  EXPECT_EQ(ReadVia(env.Path("Firma") + "/" + "plik.dat"), "mixed");
  // "\dir" is the directory on the current drive, as "C:" + "\dir".
  const Text full = env.Path("Firma/Plik.dat");
  ASSERT_EQ(full[1], ':');
  Text current;
  ASSERT_EQ(fs.CurrentDir(&current), dos::kOk);
  if (current.substr(0, 2) == full.substr(0, 2)) {
    EXPECT_EQ(ReadVia(full.substr(2)), "mixed");
  }
}

// A UNC path is a location like any other. The test harness maps a share
// for wine (QZ_TEST_UNC_SHARE, e.g. \\qzserver\qzshare, standing for the
// local directory QZ_TEST_UNC_LOCAL); without one the test is skipped.
TEST_F(WindowsFsTest, UncPathsWorkAsLocations) {
  const char* share = std::getenv("QZ_TEST_UNC_SHARE");
  const char* local = std::getenv("QZ_TEST_UNC_LOCAL");
  if (share == nullptr || local == nullptr) GTEST_SKIP() << "no UNC share mapped for the test";
  const std::string sub = "unc-" + std::to_string(std::hash<std::string>()(env.dir.native()) % 100000);
  const Text root = Text(share) + "\\" + sub;
  std::filesystem::create_directories(Utf8Path(local) / sub);

  std::vector<DirEntry> found;
  // The share itself is a directory...
  ASSERT_EQ(fs.Find(Text(share), attr::kAnyFile, &found), dos::kOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].attributes & attr::kDirectory, 0);
  // ...and everything below it works as on a drive.
  ASSERT_EQ(fs.MakeDir(root + "\\RUR_2018"), dos::kOk);
  ASSERT_EQ(CreateWith(root + "\\RUR_2018\\SPISFIRM.DAT", "firmy"), dos::kOk);
  ASSERT_EQ(fs.Find(root + "\\rur_2018", attr::kDirectory, &found), dos::kOk);
  EXPECT_EQ(found.at(0).name, "RUR_2018");
  EXPECT_EQ(ReadVia(root + "/RUR_2018/spisfirm.dat"), "firmy");
  std::unique_ptr<File> a, b;
  ASSERT_EQ(fs.Open(root + "\\RUR_2018\\SPISFIRM.DAT", Access::kReadWrite, Sharing::kDenyNone, &a), 0);
  ASSERT_EQ(a->Lock(0, 2147483647), 0);
  ASSERT_EQ(fs.Open(root + "\\RUR_2018\\SPISFIRM.DAT", Access::kRead, Sharing::kDenyNone, &b), 0);
  EXPECT_EQ(b->Lock(0, 1), dos::kLockViolation);
  a.reset();
  b.reset();
  std::filesystem::remove_all(Utf8Path(local) / sub);
}

}  // namespace
}  // namespace qz
