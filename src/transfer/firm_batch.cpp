#include "transfer/firm_batch.h"

#include "ui/progress_log.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "sharedfile/shared_file.h"
#include "text/cp852.h"

namespace qz {

FirmBatch::FirmBatch(FileSystem& fs, Clock& clock, ProgressLog& log, SharedFile& list,
                     const Text& target_root)
    : fs_(fs), clock_(clock), log_(log), list_(list), target_root_(target_root),
      last_sync_ms_(clock.MonotonicMs()) {}

void FirmBatch::Add(ConstBytes record, const Text& target_dir) {
  waiting_.push_back(Firm{std::vector<uint8_t>(record.begin(), record.end()), target_dir});
}

int32_t FirmBatch::Waiting(ConstBytes record, bool (*same)(ConstBytes, ConstBytes)) const {
  int32_t n = 0;
  for (const Firm& w : waiting_) n += same(ConstBytes(w.record), record) ? 1 : 0;
  return n;
}

void FirmBatch::ListWhenDue() {
  if (!waiting_.empty() && clock_.MonotonicMs() - last_sync_ms_ >= kBatchMs) ListAll();
}

void FirmBatch::ListAll() {
  if (waiting_.empty()) return;
  int e = fs_.SyncToDisk(target_root_.empty() ? Text(".") : target_root_);
  last_sync_ms_ = clock_.MonotonicMs();
  if (e != dos::kOk) {
    for (const Firm& w : waiting_) {
      log_.SetColour(12);
      log_.Line("Błąd zapisu na dysk danych firmy "_cp + w.dir);
    }
    log_.WaitKey();
  } else {
    for (const Firm& w : waiting_) list_.Insert(ConstBytes(w.record));
  }
  waiting_.clear();
}

}  // namespace qz
