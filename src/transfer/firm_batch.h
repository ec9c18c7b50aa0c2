#ifndef QZ_TRANSFER_FIRM_BATCH_H_
#define QZ_TRANSFER_FIRM_BATCH_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

class Clock;
class FileSystem;
class PendingSync;

/// Converted firms on their way into the new firm list. A firm is listed
/// only once its files are on stable storage, so that a power cut never
/// leaves a listed firm half written; one sync of the file system serves
/// every firm converted within half a second (a sync per firm made each
/// firm wait for the disk: a quarter of a run's time), and where the file
/// system can, the sync goes on while the next firms are converted. The
/// same sync puts the run's journal on the disk (its folder lies in the
/// new installation), so whatever the journal says of the firms is there
/// before the list changes. A firm that waits keeps its unfinished mark
/// until it is listed.
class FirmBatch {
 public:
  /// A sync starts at most this often. Measured on whole runs: syncs one
  /// after the other cost a third more; a second apart left short runs to
  /// wait for all their data at the end.
  static constexpr uint64_t kBatchMs = 500;

  /// One converted firm: its firm list record, its label for the summary
  /// and its new directory.
  struct Firm {
    std::vector<uint8_t> record;
    Text label;
    Text target_dir;
  };
  using Handler = std::function<void(Firm&)>;

  FirmBatch(FileSystem& fs, Clock& clock, const Text& target_root);
  ~FirmBatch();

  /// Adds a firm whose files are all written.
  void Add(ConstBytes record, const Text& label, const Text& target_dir);
  /// How many of the waiting firms `same` takes for the firm of `record`.
  int32_t Waiting(ConstBytes record, bool (*same)(ConstBytes, ConstBytes)) const;
  /// Without waiting for the disk: hands the firms of a sync that has
  /// ended, in the order they came, to `enter`, or to `left_out` when it
  /// failed, and starts a sync of the firms added since when none is under
  /// way and `kBatchMs` have passed since the last one started. False after a
  /// failed sync.
  bool Poll(const Handler& enter, const Handler& left_out);
  /// Puts every waiting firm's files on stable storage and hands the firms
  /// on as `Poll` does; nothing waits afterwards. False after a failed sync.
  bool Settle(const Handler& enter, const Handler& left_out);

 private:
  /// Hands on the firms of the sync under way once it has ended (waiting
  /// for it when `wait`); false when it failed.
  bool Finish(bool wait, const Handler& enter, const Handler& left_out);
  void Start();

  FileSystem& fs_;
  Clock& clock_;
  Text target_root_;
  uint64_t last_start_ms_;
  std::vector<Firm> syncing_;  ///< covered by `pending_`; they came first
  std::unique_ptr<PendingSync> pending_;
  std::vector<Firm> waiting_;
};

}  // namespace qz

#endif  // QZ_TRANSFER_FIRM_BATCH_H_
