/*
 * Tests the counting and removal of firm list records on a list file in a test environment. They
 * check that a removal takes place only when there are more matching records than given, and that
 * a byte-equal copy is preferred. Injected file system failures must leave the list either
 * unchanged or correctly shortened. A lock held by a child process blocks the removal until that
 * process ends.
 */
#include "firms/listed_firms.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "firms/firm_list.h"
#include "sharedfile/shared_file.h"
#include "support/child_process.h"
#include "support/demo_office.h"
#include "support/test_env.h"

namespace qz {
namespace {

// The last byte lies past the information field (41 + 25 = 66 of 103), outside the key, so a
// different tail changes the bytes but not the firm.
std::string Rec(const std::string& name, const std::string& dir, char tail = ' ') {
  std::string r = demo::FirmListRecord(name, dir, "info");
  r.back() = tail;
  return r;
}

// The view borrows the string's bytes and is valid only while that string lives.
ConstBytes View(const std::string& r) {
  return ConstBytes(reinterpret_cast<const uint8_t*>(r.data()), r.size());
}

struct ListedFirmsTest : ::testing::Test {
  void Write(const std::vector<std::string>& recs) {
    std::string all;
    for (const std::string& r : recs) all += r;
    env.WriteFile("SPISFIRM.DAT", all);
  }
  std::vector<std::string> Read() {
    std::string all = env.ReadFile("SPISFIRM.DAT");
    std::vector<std::string> out;
    // Splits the file into 103-byte records.
    for (std::size_t at = 0; at < all.size(); at += firm_list::kRecordSize) {
      out.push_back(all.substr(at, firm_list::kRecordSize));
    }
    return out;
  }
  Text List() const { return env.Path("SPISFIRM.DAT"); }

  TestEnv env;
};

TEST_F(ListedFirmsTest, TakesOffOnlyWhatTheRunEntered) {
  const std::string alfa = Rec("ALFA", "ALFA"), beta = Rec("BETA", "BETA"), gamma = Rec("GAMMA", "GAMMA");
  // Differs from `beta` in letter case and tail only, so its key compares equal.
  const std::string beta_other = Rec("beta", "Beta", 'x');  // the same firm, other bytes
  Write({alfa, beta, beta_other, gamma});
  EXPECT_EQ(CountListedFirm(env.ctx, List(), View(beta)), 2);
  // A different directory gives a different key, so no record matches.
  EXPECT_EQ(CountListedFirm(env.ctx, List(), View(Rec("BETA", "BETA2"))), 0);
  EXPECT_EQ(CountListedFirm(env.ctx, env.Path("NONE.DAT"), View(beta)), 0);

  bool removed = true;
  // As many as before the run: nothing of the run's is left to take off.
  ASSERT_EQ(RemoveListedFirm(env.ctx, List(), View(beta), 2, &removed), 0);
  EXPECT_FALSE(removed);
  EXPECT_EQ(Read(), (std::vector<std::string>{alfa, beta, beta_other, gamma}));
  // One more than before: the copy equal to the run's goes.
  ASSERT_EQ(RemoveListedFirm(env.ctx, List(), View(beta), 1, &removed), 0);
  EXPECT_TRUE(removed);
  EXPECT_EQ(Read(), (std::vector<std::string>{alfa, beta_other, gamma}));
  // `gamma` is the last record, so no record is moved; the list is only cut.
  ASSERT_EQ(RemoveListedFirm(env.ctx, List(), View(gamma), 0, &removed), 0);
  EXPECT_EQ(Read(), (std::vector<std::string>{alfa, beta_other}));
  ASSERT_EQ(RemoveListedFirm(env.ctx, env.Path("NONE.DAT"), View(gamma), 0, &removed), 0);
  EXPECT_FALSE(removed);
}

TEST_F(ListedFirmsTest, AFailedWriteLeavesTheListAsItWas) {
  const std::vector<std::string> all = {Rec("A", "A"), Rec("B", "B"), Rec("C", "C"), Rec("D", "D")};
  // Each operation fails on its 1st, 2nd or 3rd call. The list must then be either unchanged or
  // short by exactly the one record, never partly moved.
  for (FsOp op : {FsOp::kWrite, FsOp::kTruncate, FsOp::kSeek, FsOp::kRead, FsOp::kFlush}) {
    for (int nth = 1; nth <= 3; ++nth) {
      Write(all);
      env.fs.FailNth(op, nth, dos::kWriteFault);
      bool removed = false;
      int e = RemoveListedFirm(env.ctx, List(), View(all[1]), 0, &removed);
      env.fs.Clear();
      // A failure with no removal must leave the list as written. In every other case, which
      // includes a removal followed by a failing flush or unlock, record B must be gone.
      if (e != dos::kOk && !removed) {
        EXPECT_EQ(Read(), all) << int(op) << " " << nth;
      } else {
        EXPECT_EQ(Read(), (std::vector<std::string>{all[0], all[2], all[3]})) << int(op) << " " << nth;
      }
    }
  }
}

TEST_F(ListedFirmsTest, WaitsForAnotherWorkstationsLockAndAsks) {
  const std::string a = Rec("A", "A"), b = Rec("B", "B");
  Write({a, b});
  const Text path = List();
  // The child locks the whole file and keeps its handle by releasing the pointer, so the lock
  // holds until the child ends.
  ChildProcess other([&] {
    std::unique_ptr<File> f;
    if (env.real_fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 1;
    if (f->Lock(0, SharedFile::kWholeFile) != 0) return 2;
    f.release();  // held until the process ends
    return 0;
  });
  ASSERT_EQ(other.Result(), 0);
  // The typed "n" answers the retry question, so the removal gives up with `kLockViolation`.
  env.console.Type("n");
  bool removed = true;
  EXPECT_EQ(RemoveListedFirm(env.ctx, path, View(a), 0, &removed), dos::kLockViolation);
  EXPECT_FALSE(removed);
  EXPECT_EQ(Read(), (std::vector<std::string>{a, b}));
  // Once the child has ended, its lock is gone and the same removal succeeds.
  other.Finish();
  ASSERT_EQ(RemoveListedFirm(env.ctx, path, View(a), 0, &removed), 0);
  EXPECT_EQ(Read(), std::vector<std::string>{b});
}

}  // namespace
}  // namespace qz
