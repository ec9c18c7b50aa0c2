#ifndef QZ_RUN_INSTALLATION_LOCK_H_
#define QZ_RUN_INSTALLATION_LOCK_H_

#include "transfer/run_lock.h"

namespace qz {

struct Context;

/// Takes `lock`, the run lock of the new installation (`TargetRoot`), in
/// the name of this workstation and the present time, before anything is
/// written there: whatever writes into the new installation (the copying,
/// undoing a run) holds it for as long as it writes. When another run holds
/// it, shows which workstation since when, in the log and in an error box,
/// and ends the process with exit code 1 (`ExitRequest`); so does a lock
/// that cannot be taken at all, with the file's name and the DOS error.
void LockInstallation(Context& ctx, RunLock& lock);
/// The same through `fs`, for a run whose own file system is a layer over
/// the real one (the lock file is the installation's, not the run's).
void LockInstallation(Context& ctx, FileSystem& fs, RunLock& lock);

}  // namespace qz

#endif  // QZ_RUN_INSTALLATION_LOCK_H_
