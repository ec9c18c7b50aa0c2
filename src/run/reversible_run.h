#ifndef QZ_RUN_REVERSIBLE_RUN_H_
#define QZ_RUN_REVERSIBLE_RUN_H_

#include <memory>

#include "platform/journaling_file_system.h"
#include "platform/run_journal.h"
#include "run/run_keeper.h"
#include "run/run_place.h"
#include "transfer/firm_recorder.h"

namespace qz {

/// Keeps a real run reversible: from its start its changes go through
/// `journal_fs`, which journals them and keeps what they replace in the
/// run's folder ("qz18-19/<start time>/" of the new installation, written
/// through `real`, the file system below it); the firms it enters into the
/// firm list are journalled as it enters them.
class ReversibleRun : public RunKeeper, public FirmRecorder {
 public:
  ReversibleRun(JournalingFileSystem& journal_fs, FileSystem& real)
      : jfs_(journal_fs), real_(real) {}
  ~ReversibleRun() override;

  void Announce(Context&) override {}
  bool Start(Context& ctx, const RunPlace& place) override;
  void Finish(Context& ctx, bool completed) override;
  FileSystem& records_fs() override { return real_; }

  void FirmStarted(ConstBytes rec) override;
  int FirmInserting(const Text& list, ConstBytes rec, int32_t before) override;
  void FirmDone() override;

  /// The run's folder (valid after `Start`).
  const RunFolder& folder() const { return folder_; }

 private:
  int Open(Context& ctx, const RunPlace& place);

  JournalingFileSystem& jfs_;
  FileSystem& real_;
  RunFolder folder_;
  std::unique_ptr<JournalWriter> journal_;
  bool synced_ = false;  ///< the firm's entries are on the disk already
  Context* ctx_ = nullptr;
};

}  // namespace qz

#endif  // QZ_RUN_REVERSIBLE_RUN_H_
