/*
 * Tests the run folder's naming: the stamp built from the start time, the transcript and run
 * directory paths, the skipping of stamps already taken by either a transcript or a directory, and
 * the error numbers when making the folder or searching for a name fails.
 */
#include "run/run_folder.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace qz {
namespace {

// Only the first six fields (year to second) feed the stamp.
const LocalTime kStart{2019, 1, 2, 8, 15, 0, 0, 3};

TEST(RunFolderTest, StampAndPathsFollowTheStartTime) {
  EXPECT_EQ(StartStamp(kStart), "2019-01-02_08-15-00");
  // The 99 in the seventh field does not show in the stamp.
  EXPECT_EQ(StartStamp(LocalTime{2018, 12, 31, 23, 59, 58, 99, 1}), "2018-12-31_23-59-58");
  TestEnv env;
  // Makes the new data directory, so the records folder can be made in it.
  env.WriteFile("RUR_2019/SPISFIRM.DAT", "");
  RunFolder f;
  ASSERT_EQ(PrepareRunFolder(env.fs, env.Path("RUR_2019/"), kStart, &f), 0);
  EXPECT_EQ(f.dir, env.Path("RUR_2019/qz18-19/"));
  EXPECT_EQ(f.TranscriptPath(), env.Path("RUR_2019/qz18-19/2019-01-02_08-15-00.log"));
  EXPECT_EQ(f.RunDir(), env.Path("RUR_2019/qz18-19/2019-01-02_08-15-00/"));
  EXPECT_TRUE(env.Exists("RUR_2019/qz18-19"));
}

TEST(RunFolderTest, ARecordOfTheSameSecondIsNeverTaken) {
  TestEnv env;
  env.WriteFile("RUR_2019/qz18-19/2019-01-02_08-15-00.log", "earlier run");
  // The plain stamp is taken by a transcript and "_2" by a directory; a stamp is free only when
  // both its names are, so "_3" is chosen.
  env.WriteFile("RUR_2019/qz18-19/2019-01-02_08-15-00_2/journal", "another");
  RunFolder f;
  ASSERT_EQ(PrepareRunFolder(env.fs, env.Path("RUR_2019/"), kStart, &f), 0);
  EXPECT_EQ(f.stamp, "2019-01-02_08-15-00_3");
  EXPECT_EQ(env.ReadFile("RUR_2019/qz18-19/2019-01-02_08-15-00.log"), "earlier run");
}

TEST(RunFolderTest, FailuresGiveTheirErrorNumber) {
  TestEnv env;
  RunFolder f;
  // No new data directory at all.
  EXPECT_EQ(PrepareRunFolder(env.fs, env.Path("RUR_2019/"), kStart, &f), dos::kPathNotFound);
  env.WriteFile("RUR_2019/SPISFIRM.DAT", "");
  // The first MakeDir is the one for the records folder.
  env.fs.FailNth(FsOp::kMakeDir, 1, dos::kAccessDenied);
  EXPECT_EQ(PrepareRunFolder(env.fs, env.Path("RUR_2019/"), kStart, &f), dos::kAccessDenied);
  // A failed search is not taken for a free name.
  env.fs.FailNth(FsOp::kFind, 2, dos::kLockViolation);
  EXPECT_EQ(PrepareRunFolder(env.fs, env.Path("RUR_2019/"), kStart, &f), dos::kLockViolation);
}

}  // namespace
}  // namespace qz
