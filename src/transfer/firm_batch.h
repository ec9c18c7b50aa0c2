#ifndef QZ_TRANSFER_FIRM_BATCH_H_
#define QZ_TRANSFER_FIRM_BATCH_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

class Clock;
class FileSystem;

/// Converted firms on their way into the new firm list. A firm is listed
/// only once its files are on stable storage, so that a power cut never
/// leaves a listed firm half written; one sync of the file system serves
/// every firm converted within about a second (a sync per firm made each
/// firm wait for the disk: a quarter of a run's time). The same sync puts
/// the run's journal on the disk (its folder lies in the new installation),
/// so whatever the journal says of the firms is there before the list
/// changes. A firm that waits keeps its unfinished mark until it is listed.
class FirmBatch {
 public:
  /// A batch is due once this long has passed since the last sync.
  static constexpr uint64_t kBatchMs = 1000;

  /// One converted firm: its firm list record, its label for the summary
  /// and its new directory.
  struct Firm {
    std::vector<uint8_t> record;
    Text label;
    Text target_dir;
  };

  FirmBatch(FileSystem& fs, Clock& clock, const Text& target_root);

  void Add(ConstBytes record, const Text& label, const Text& target_dir);
  /// How many of the waiting firms `same` takes for the firm of `record`.
  int32_t Waiting(ConstBytes record, bool (*same)(ConstBytes, ConstBytes)) const;
  /// True when firms wait and a second has passed since the last sync.
  bool Due() const;
  /// Puts the waiting firms' files on stable storage and hands each firm,
  /// in the order they came, to `enter`, or to `left_out` when the sync
  /// failed; nothing waits afterwards. False after a failed sync.
  bool Settle(const std::function<void(Firm&)>& enter,
              const std::function<void(Firm&)>& left_out);

 private:
  FileSystem& fs_;
  Clock& clock_;
  Text target_root_;
  uint64_t last_sync_ms_;
  std::vector<Firm> waiting_;
};

}  // namespace qz

#endif  // QZ_TRANSFER_FIRM_BATCH_H_
