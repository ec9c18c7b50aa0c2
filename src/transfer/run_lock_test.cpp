#include "transfer/run_lock.h"

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_env.h"

namespace qz {
namespace {

TEST(RunLock, OneRunAtATimeAndWhoHoldsIt) {
  TestEnv env;
  env.WriteFile("2019/.keep", "");
  const Text root = env.Path("2019/");
  RunLock first;
  ASSERT_EQ(first.Acquire(env.fs, root, "STANOWISKO-1", "02-01-2019 10:00:00"),
            RunLock::Result::kHeld);
  EXPECT_EQ(env.ReadFile("2019/qz18-19/qz18-19.lck"), "STANOWISKO-1\r\n02-01-2019 10:00:00\r\n");
  // A second run (here another open of the same file) is refused and told
  // who holds the lock; it writes nothing.
  RunLock second;
  EXPECT_EQ(second.Acquire(env.fs, root, "STANOWISKO-2", "02-01-2019 10:05:00"),
            RunLock::Result::kBusy);
  EXPECT_EQ(second.holder().workstation, "STANOWISKO-1");
  EXPECT_EQ(second.holder().started, "02-01-2019 10:00:00");
  EXPECT_FALSE(second.held());
  EXPECT_EQ(env.ReadFile("2019/qz18-19/qz18-19.lck"), "STANOWISKO-1\r\n02-01-2019 10:00:00\r\n");
  first.Release();
  EXPECT_EQ(second.Acquire(env.fs, root, "STANOWISKO-2", "02-01-2019 10:05:00"),
            RunLock::Result::kHeld);
  EXPECT_EQ(env.ReadFile("2019/qz18-19/qz18-19.lck"), "STANOWISKO-2\r\n02-01-2019 10:05:00\r\n");
}

// The lock is the held byte range, not the file: a run that died (its
// process ended without letting go) does not block the next one, while a
// live one in another process does.
TEST(RunLock, ALockOfADeadProcessDoesNotBlock) {
  TestEnv env;
  env.WriteFile("2019/.keep", "");
  const Text root = env.Path("2019/");
  {
    ChildProcess holder([&] {
      RunLock* lock = new RunLock;  // never released: the process just ends
      return lock->Acquire(env.real_fs, root, "INNY", "01-01-2019 08:00:00") ==
                     RunLock::Result::kHeld
                 ? 0
                 : 1;
    });
    ASSERT_EQ(holder.Result(), 0);
    RunLock mine;
    EXPECT_EQ(mine.Acquire(env.fs, root, "TEN", "02-01-2019 10:00:00"), RunLock::Result::kBusy);
    EXPECT_EQ(mine.holder().workstation, "INNY");
    holder.Finish();
  }
  RunLock mine;
  EXPECT_EQ(mine.Acquire(env.fs, root, "TEN", "02-01-2019 10:00:00"), RunLock::Result::kHeld);
}

TEST(RunLock, AFolderOrFileThatCannotBeMadeFails) {
  TestEnv env;
  env.WriteFile("2019/.keep", "");
  const Text root = env.Path("2019/");
  RunLock lock;
  env.fs.FailNth(FsOp::kMakeDir, 1, dos::kAccessDenied);
  EXPECT_EQ(lock.Acquire(env.fs, root, "TEN", "x"), RunLock::Result::kFailed);
  EXPECT_EQ(lock.error(), dos::kAccessDenied);
  env.fs.FailNth(FsOp::kCreate, 1, dos::kDiskFull);
  EXPECT_EQ(lock.Acquire(env.fs, root, "TEN", "x"), RunLock::Result::kFailed);
  EXPECT_EQ(lock.error(), dos::kDiskFull);
  // A file of the folder's name is no folder.
  TestEnv other;
  other.WriteFile("2019/qz18-19", "plik");
  EXPECT_EQ(lock.Acquire(other.fs, other.Path("2019/"), "TEN", "x"), RunLock::Result::kFailed);
  EXPECT_EQ(lock.Acquire(env.fs, root, "TEN", "x"), RunLock::Result::kHeld);
}

}  // namespace
}  // namespace qz
