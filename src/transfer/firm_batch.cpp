#include "transfer/firm_batch.h"

#include <utility>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace qz {

FirmBatch::FirmBatch(FileSystem& fs, Clock& clock, const Text& target_root)
    : fs_(fs), clock_(clock), target_root_(target_root), last_sync_ms_(clock.MonotonicMs()) {}

void FirmBatch::Add(ConstBytes record, const Text& label, const Text& target_dir) {
  waiting_.push_back(Firm{std::vector<uint8_t>(record.begin(), record.end()), label, target_dir});
}

int32_t FirmBatch::Waiting(ConstBytes record, bool (*same)(ConstBytes, ConstBytes)) const {
  int32_t n = 0;
  for (const Firm& f : waiting_) n += same(ConstBytes(f.record), record) ? 1 : 0;
  return n;
}

bool FirmBatch::Due() const {
  return !waiting_.empty() && clock_.MonotonicMs() - last_sync_ms_ >= kBatchMs;
}

bool FirmBatch::Settle(const std::function<void(Firm&)>& enter,
                       const std::function<void(Firm&)>& left_out) {
  if (waiting_.empty()) return true;
  std::vector<Firm> firms = std::exchange(waiting_, {});
  const bool synced = fs_.SyncToDisk(target_root_.empty() ? Text(".") : target_root_) == dos::kOk;
  last_sync_ms_ = clock_.MonotonicMs();
  for (Firm& f : firms) (synced ? enter : left_out)(f);
  return synced;
}

}  // namespace qz
