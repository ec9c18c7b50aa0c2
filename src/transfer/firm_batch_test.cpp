#include "transfer/firm_batch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/native_platform.h"
#include "support/no_sync_file_system.h"
#include "support/virtual_clock.h"

namespace qz {
namespace {

// A sync that ends when the test says so.
struct HeldSyncState {
  bool done = false;
  int result = dos::kOk;
};

class HeldSync : public PendingSync {
 public:
  explicit HeldSync(std::shared_ptr<HeldSyncState> state) : state_(std::move(state)) {}
  bool Done() override { return state_->done; }
  int Wait() override {
    state_->done = true;  // waiting for it lets it end
    return state_->result;
  }

 private:
  std::shared_ptr<HeldSyncState> state_;
};

// Hands out syncs that go on until the test ends them.
class HeldSyncFileSystem : public NoSyncFileSystem {
 public:
  explicit HeldSyncFileSystem(FileSystem& inner) : NoSyncFileSystem(inner) {}
  std::unique_ptr<PendingSync> BeginSync(const Text&) override {
    syncs.push_back(std::make_shared<HeldSyncState>());
    return std::make_unique<HeldSync>(syncs.back());
  }
  std::vector<std::shared_ptr<HeldSyncState>> syncs;
};

class FirmBatchTest : public ::testing::Test {
 protected:
  void Add(const std::string& name) {
    std::vector<uint8_t> rec(name.begin(), name.end());
    batch.Add(ConstBytes(rec), Text(name), Text("new/" + name));
  }
  bool Poll() { return batch.Poll(enter, left_out); }
  bool Settle() { return batch.Settle(enter, left_out); }
  static bool Same(ConstBytes a, ConstBytes b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

  NativeFileSystem native;
  HeldSyncFileSystem fs{native};
  VirtualClock clock;
  FirmBatch batch{fs, clock, "new/"};
  std::vector<std::string> entered, left;
  FirmBatch::Handler enter = [this](FirmBatch::Firm& f) { entered.push_back(f.label); };
  FirmBatch::Handler left_out = [this](FirmBatch::Firm& f) { left.push_back(f.label); };
};

TEST_F(FirmBatchTest, FirmsWaitForASyncThatBeganAfterTheirFiles) {
  Add("A");
  EXPECT_TRUE(Poll());
  EXPECT_TRUE(fs.syncs.empty());  // too soon after the start: no sync yet
  clock.Advance(FirmBatch::kBatchMs);
  Add("B");
  EXPECT_TRUE(Poll());
  ASSERT_EQ(fs.syncs.size(), 1u);  // A and B go to the disk together
  Add("C");                        // written while that sync goes on
  clock.Advance(FirmBatch::kBatchMs);
  EXPECT_TRUE(Poll());
  EXPECT_TRUE(entered.empty());  // nobody is listed before the disk has it
  EXPECT_EQ(fs.syncs.size(), 1u);  // one sync at a time

  fs.syncs[0]->done = true;
  EXPECT_TRUE(Poll());
  EXPECT_EQ(entered, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(fs.syncs.size(), 2u);  // C's own sync starts at once
  EXPECT_TRUE(Settle());           // waits for it
  EXPECT_EQ(entered, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(Settle());  // nothing left: no sync
  EXPECT_EQ(fs.syncs.size(), 2u);
}

TEST_F(FirmBatchTest, AFailedSyncLeavesOutOnlyTheFirmsItWasFor) {
  Add("A");
  clock.Advance(FirmBatch::kBatchMs);
  Poll();
  ASSERT_EQ(fs.syncs.size(), 1u);
  Add("B");
  fs.syncs[0]->result = dos::kWriteFault;
  fs.syncs[0]->done = true;
  EXPECT_FALSE(Poll());
  EXPECT_EQ(left, std::vector<std::string>{"A"});
  EXPECT_TRUE(Settle());
  EXPECT_EQ(entered, std::vector<std::string>{"B"});
}

TEST_F(FirmBatchTest, SettlingWaitsForTheSyncUnderWayAndSyncsTheRest) {
  Add("A");
  clock.Advance(FirmBatch::kBatchMs);
  Poll();
  Add("B");
  std::vector<uint8_t> b = {'B'};
  std::vector<uint8_t> a = {'A'};
  // Both kinds of waiting firm count for the firms before a new one.
  EXPECT_EQ(batch.Waiting(ConstBytes(a), Same), 1);
  EXPECT_EQ(batch.Waiting(ConstBytes(b), Same), 1);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(entered, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(fs.syncs.size(), 2u);
  EXPECT_EQ(batch.Waiting(ConstBytes(a), Same), 0);
}

}  // namespace
}  // namespace qz
