#ifndef QZ_RUN_RUN_PLACE_H_
#define QZ_RUN_RUN_PLACE_H_

#include <memory>

#include "platform/file_system.h"
#include "run/run_folder.h"
#include "transfer/run_lock.h"

namespace qz {

struct Context;

/// Where a run (or an undo) keeps its records, and the run lock it holds
/// on the new installation while it works: settled once, when the run
/// starts, for the transcript, the journal and the preview alike.
struct RunPlace {
  RunFolder folder;
  std::unique_ptr<RunLock> lock;
  Text workstation;
  /// 0, or the error that kept the records folder from being had.
  int error = 0;
};

/// Settles the records folder of `ctx.run.paths.target_root` (through
/// `fs`, the real file system) and takes the run lock. When another
/// process holds the lock, says who in an error box and ends the program
/// with exit code 1, before anything is written. 0, or the error that kept
/// the folder from being had (not said; also in `out->error`). A lock that
/// cannot be taken ends the program with exit code 1 as well, saying why.
int TakeRunPlace(Context& ctx, FileSystem& fs, RunPlace* out);

}  // namespace qz

#endif  // QZ_RUN_RUN_PLACE_H_
