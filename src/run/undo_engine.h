#ifndef QZ_RUN_UNDO_ENGINE_H_
#define QZ_RUN_UNDO_ENGINE_H_

#include <cstdint>
#include <vector>

#include "platform/file_system.h"
#include "platform/run_journal.h"
#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

/// The journal of a run, in the run's folder beside its backups.
inline constexpr char kJournalName[] = "dziennik.txt";

/// One step of taking a run back, as the log and the transcript tell it.
struct UndoNote {
  enum Kind {
    kRemovedFile,    ///< a file the run made is removed
    kRemovedDir,     ///< a directory the run made is removed
    kDirKept,        ///< a directory the run made holds other files: it stays
    kRestored,       ///< a file the run replaced or changed has its old content back
    kCutBack,        ///< a file the run appended to is cut back to `size`
    kRenamedBack,    ///< path2 is renamed back to path
    kRenameKept,     ///< path2 cannot be renamed back to path (both or neither exist)
    kFirmRemoved,    ///< a firm the run entered (path = list, path2 = its directory) is taken off
    kFirmNotListed,  ///< that firm is no longer in the list as the run entered it
    kListRemoved,    ///< a firm list the run made, empty again, is removed
    kListKept,       ///< that list holds firms of others: it stays
    kSkipped,        ///< a file changed since the run stays as it is
    kFailed,         ///< a step failed with `error`: the undo stops here
  };
  Kind kind;
  Text path;
  Text path2;
  uint64_t size = 0;
  int error = 0;
};

/// What taking a run back needs from the layers above the file system.
class UndoHooks {
 public:
  virtual ~UndoHooks() = default;
  /// The files changed since the run (they will not be touched): true to
  /// go on without them, false to leave everything as it is.
  virtual bool GoOnWithout(const std::vector<Text>& changed) = 0;
  /// Takes off the list `list` one firm equal to `record` in key and
  /// directory, when the list holds more such firms than `before`;
  /// `*removed` tells whether one was. An error stops the undo.
  virtual int RemoveFirm(const Text& list, ConstBytes record, int64_t before, bool* removed) = 0;
  /// One step done.
  virtual void Note(const UndoNote& note) = 0;
  /// Asked between steps: true stops the undo where it is.
  virtual bool StopRequested() { return false; }
};

/// How an undo ended.
enum class UndoResult {
  kDone,      ///< everything that could be taken back is
  kDeclined,  ///< the user chose not to go on without changed files
  kStopped,   ///< stopped on request; running it again goes on
  kFailed,    ///< a step failed (`error`); running it again goes on
};

struct UndoOutcome {
  UndoResult result = UndoResult::kDone;
  int error = 0;
  int steps = 0;    ///< steps taken back in this call
  int skipped = 0;  ///< steps left because their files changed since
};

/// Whether a journal's run can still be taken back, and what it was.
struct RunSummary {
  bool readable = false;
  bool undone = false;   ///< taken back as far as it could be
  bool started_undo = false;
  bool ended = false;    ///< the run ended by itself (was not cut short)
  Text old_root;
  Text new_root;
  Text workstation;
  int firms = 0;         ///< firms whose conversion started
  int changes = 0;       ///< changes it announced (a run that changed nothing has none)
};

/// Reads the journal `run_dir` + `kJournalName` for the pick list.
RunSummary SummariseRun(FileSystem& fs, const Text& run_dir);

/// Takes back the run recorded in `run_dir` (its folder, ending with the
/// separator), newest change first: made files and directories removed,
/// replaced or changed files given their old content, appended files cut
/// back, renamed files renamed back, its firms taken off the firm list.
/// Files changed since the run are left alone after `GoOnWithout`. Every
/// step is journalled, so a stopped or failed undo goes on where it ended
/// when it is run again. Paths below the run's new data directory are
/// taken below `new_root` (the same directory, perhaps reached another way
/// now); an empty `new_root` keeps them.
UndoOutcome UndoRun(FileSystem& fs, const Text& run_dir, const Text& new_root, UndoHooks& hooks);

}  // namespace qz

#endif  // QZ_RUN_UNDO_ENGINE_H_
