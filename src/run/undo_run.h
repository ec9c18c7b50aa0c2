#ifndef QZ_RUN_UNDO_RUN_H_
#define QZ_RUN_UNDO_RUN_H_

#include <vector>

#include "platform/file_system.h"
#include "run/undo_engine.h"
#include "text/text.h"

namespace qz {

struct Context;

/// A run of the new installation that can still be taken back.
struct UndoableRun {
  Text stamp;  ///< the run's start stamp, its folder's name
  Text dir;    ///< the run's folder, ending with the separator
  RunSummary summary;
};

/// The runs recorded below `target_root` that can be taken back, newest
/// first.
std::vector<UndoableRun> FindUndoableRuns(FileSystem& fs, const Text& target_root);

/// The pick list row of a run: start time, workstation, firm count, state.
Text UndoableRunText(const UndoableRun& run);

/// `qz18-19 /cofnij`: the runs of the new installation that can be taken
/// back, newest first, on a pick list; Enter or F5 takes back the run under
/// the cursor after a confirmation (only the newest: an older one waits
/// until those after it are taken back). It works under the run lock,
/// keeps a transcript in the records folder and can be stopped with Esc
/// and taken up again. `real` is the file system the runs were kept on.
void RunUndo(Context& ctx, FileSystem& real);

/// The window title of an undo.
Text UndoTitle();

}  // namespace qz

#endif  // QZ_RUN_UNDO_RUN_H_
