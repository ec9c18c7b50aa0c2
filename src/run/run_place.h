#ifndef QZ_RUN_RUN_PLACE_H_
#define QZ_RUN_RUN_PLACE_H_

#include <memory>

#include "platform/file_system.h"
#include "run/interim_run_folder.h"

namespace qz {

struct Context;

/// Where a run (or an undo) keeps its records, and the run lock it holds
/// on the new installation while it works.
struct RunPlace {
  interim::RunFolder folder;
  std::unique_ptr<interim::RunLock> lock;
  Text workstation;
};

/// Settles the records folder of `ctx.run.paths.target_root` (through
/// `fs`, the real file system) and takes the run lock. When another
/// process holds the lock, says who in an error box and ends the program
/// with exit code 1. 0, or the error that kept the folder or the lock from
/// being had (not said).
int TakeRunPlace(Context& ctx, FileSystem& fs, RunPlace* out);

}  // namespace qz

#endif  // QZ_RUN_RUN_PLACE_H_
