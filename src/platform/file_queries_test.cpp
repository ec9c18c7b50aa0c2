/*
 * Checks file sizes and directory existence through the search helpers, in any letter case, and
 * checks that a forced search failure is reported rather than taken as a missing name.
 */
#include "platform/file_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_env.h"

namespace qz {
namespace {

TEST(FileTestsTest, FileSizeOf) {
  TestEnv env;
  env.WriteFile("DATA/A.REK", std::string(1234, 'a'));
  env.WriteFile("DATA/EMPTY.REK", "");
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("DATA/A.REK")), 1234u);
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("data/a.rek")), 1234u);
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("DATA/EMPTY.REK")), 0u);
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("DATA/MISSING.REK")), 0u);
  // A directory is not an ordinary file, so the search finds nothing and the size is 0.
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("DATA")), 0u);  // a directory
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("NODIR/A.REK")), 0u);
  // For FileSizeOf, a failed search counts as a missing file.
  env.fs.FailNth(FsOp::kFind, 1, dos::kGeneralFailure);
  EXPECT_EQ(FileSizeOf(env.fs, env.Path("DATA/A.REK")), 0u);
}

TEST(FileTestsTest, DirExists) {
  TestEnv env;
  env.WriteFile("RUR_2019/FIRMA/x.txt", "x");
  EXPECT_TRUE(DirExists(env.fs, env.Path("RUR_2019")));
  EXPECT_TRUE(DirExists(env.fs, env.Path("rur_2019/firma")));
  // A trailing separator is refused before any search.
  EXPECT_FALSE(DirExists(env.fs, env.Path("RUR_2019") + kPathSep));
  EXPECT_FALSE(DirExists(env.fs, env.Path("RUR_2019/FIRMA/x.txt")));  // a file
  EXPECT_FALSE(DirExists(env.fs, env.Path("RUR_2018")));
  EXPECT_FALSE(DirExists(env.fs, ""));
}

TEST(FileTestsTest, AFailedSearchIsNotAMissingName) {
  TestEnv env;
  env.WriteFile("DATA/A.REK", std::string(12, 'a'));
  struct Case {
    int error;
    bool answered;
  };
  // The first three are not-found answers; the rest are failures that are passed through.
  for (Case c : {Case{dos::kFileNotFound, true}, Case{dos::kPathNotFound, true},
                 Case{dos::kNoMoreFiles, true}, Case{dos::kLockViolation, false},
                 Case{dos::kGeneralFailure, false}, Case{dos::kAccessDenied, false}}) {
    SCOPED_TRACE(c.error);
    // The outputs start with other values, to show that every outcome, answered or failed, resets
    // them.
    uint32_t size = 99;
    env.fs.FailNth(FsOp::kFind, 1, c.error);
    EXPECT_EQ(FindFileSize(env.fs, env.Path("DATA/A.REK"), &size), c.answered ? 0 : c.error);
    EXPECT_EQ(size, 0u);
    bool exists = true;
    env.fs.FailNth(FsOp::kFind, 1, c.error);
    EXPECT_EQ(FindDir(env.fs, env.Path("DATA"), &exists), c.answered ? 0 : c.error);
    EXPECT_FALSE(exists);
  }
  // Once the forced failures are used up, the same searches answer normally.
  uint32_t size = 0;
  bool exists = false;
  EXPECT_EQ(FindFileSize(env.fs, env.Path("DATA/A.REK"), &size), 0);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(FindDir(env.fs, env.Path("data"), &exists), 0);
  EXPECT_TRUE(exists);
}

}  // namespace
}  // namespace qz
