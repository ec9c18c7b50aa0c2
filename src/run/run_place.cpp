/*
 * Settles a run's place: the workstation's name, the records folder stamped with the clock's
 * current time, and then the installation lock, which is taken only once the folder was had.
 */
#include "run/run_place.h"

#include "run/context.h"
#include "run/installation_lock.h"

namespace qz {

int TakeRunPlace(Context& ctx, FileSystem& fs, RunPlace* out) {
  out->workstation = Workstation(ctx.process);
  const LocalTime now = ctx.clock.Now();
  out->error = PrepareRunFolder(fs, ctx.run.paths.target_root, now, &out->folder);
  if (out->error != dos::kOk) return out->error;
  out->lock = std::make_unique<RunLock>();
  LockInstallation(ctx, fs, *out->lock);
  return dos::kOk;
}

}  // namespace qz
