#ifndef QZ_TRANSFER_FIRM_BATCH_H_
#define QZ_TRANSFER_FIRM_BATCH_H_

#include <cstdint>
#include <vector>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

class Clock;
class FileSystem;
class ProgressLog;
class SharedFile;

/// Converted firms on their way into the new firm list. A firm is listed
/// only once its files are on stable storage, so that a power cut never
/// leaves a listed firm half written; one sync of the file system serves
/// every firm converted within about a second (a sync per firm made each
/// firm wait for the disk: a quarter of a run's time). The same sync puts
/// the run's journal on the disk (its folder lies in the new installation),
/// so whatever the journal says of the firms is there before the list
/// changes.
class FirmBatch {
 public:
  /// A batch is closed once this long has passed since the last sync.
  static constexpr uint64_t kBatchMs = 1000;

  FirmBatch(FileSystem& fs, Clock& clock, ProgressLog& log, SharedFile& list,
            const Text& target_root);

  /// `record` (a firm list record) of the converted firm in `target_dir`
  /// waits for the next sync.
  void Add(ConstBytes record, const Text& target_dir);
  /// How many of the waiting firms `same` takes for the firm of `record`.
  int32_t Waiting(ConstBytes record, bool (*same)(ConstBytes, ConstBytes)) const;
  /// Syncs and lists the waiting firms once the batch is due.
  void ListWhenDue();
  /// Syncs and lists every waiting firm. When the sync fails, each is left
  /// out with a line in the error colour, and a key is awaited.
  void ListAll();

 private:
  struct Firm {
    std::vector<uint8_t> record;
    Text dir;
  };
  FileSystem& fs_;
  Clock& clock_;
  ProgressLog& log_;
  SharedFile& list_;
  Text target_root_;
  uint64_t last_sync_ms_;
  std::vector<Firm> waiting_;
};

}  // namespace qz

#endif  // QZ_TRANSFER_FIRM_BATCH_H_
