/*
 * Collects converted firms and enters them in the list only after a file-system sync covers them.
 * `Add` queues a firm in `waiting_`. `Start` moves the queued firms to `syncing_` and begins one
 * sync of the target root. `Finish` waits for that sync to end, then hands each firm to `enter` or
 * `left_out` by its result. `Poll` does this without blocking, while `Settle` blocks until every
 * firm is handed on. `last_start_ms_` begins at construction, so the first sync also waits
 * `kBatchMs`.
 */
#include "transfer/firm_batch.h"

#include <utility>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace qz {

FirmBatch::FirmBatch(FileSystem& fs, Clock& clock, const Text& target_root)
    : fs_(fs), clock_(clock), target_root_(target_root), last_start_ms_(clock.MonotonicMs()) {}

FirmBatch::~FirmBatch() = default;

void FirmBatch::Add(ConstBytes record, const Text& label, const Text& target_dir) {
  waiting_.push_back(Firm{std::vector<uint8_t>(record.begin(), record.end()), label, target_dir});
}

int32_t FirmBatch::Waiting(ConstBytes record, bool (*same)(ConstBytes, ConstBytes)) const {
  int32_t n = 0;
  for (const Firm& f : syncing_) n += same(ConstBytes(f.record), record) ? 1 : 0;
  for (const Firm& f : waiting_) n += same(ConstBytes(f.record), record) ? 1 : 0;
  return n;
}

void FirmBatch::Start() {
  // Firms added after this point go to the next sync.
  syncing_ = std::exchange(waiting_, {});
  last_start_ms_ = clock_.MonotonicMs();
  pending_ = fs_.BeginSync(target_root_.empty() ? Text(".") : target_root_);
}

bool FirmBatch::Finish(bool wait, const Handler& enter, const Handler& left_out) {
  // A sync that is absent or still running is no failure, so true is returned.
  if (pending_ == nullptr || (!wait && !pending_->Done())) return true;
  const bool synced = pending_->Wait() == dos::kOk;
  pending_.reset();
  std::vector<Firm> firms = std::exchange(syncing_, {});
  for (Firm& f : firms) (synced ? enter : left_out)(f);
  return synced;
}

bool FirmBatch::Poll(const Handler& enter, const Handler& left_out) {
  bool ok = Finish(false, enter, left_out);
  if (pending_ == nullptr && !waiting_.empty() &&
      clock_.MonotonicMs() - last_start_ms_ >= kBatchMs) {
    Start();
    // A file system that syncs at once has ended it already.
    ok = Finish(false, enter, left_out) && ok;
  }
  return ok;
}

bool FirmBatch::Settle(const Handler& enter, const Handler& left_out) {
  bool ok = Finish(true, enter, left_out);
  if (!waiting_.empty()) {
    Start();
    ok = Finish(true, enter, left_out) && ok;
  }
  return ok;
}

}  // namespace qz
