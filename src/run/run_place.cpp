#include "run/run_place.h"

#include "run/context.h"
#include "run/installation_lock.h"
#include "platform/exit_request.h"
#include "ui/box_text.h"
#include "text/cp852.h"
#include "ui/message_box.h"

namespace qz {

int TakeRunPlace(Context& ctx, FileSystem& fs, RunPlace* out) {
  out->workstation = interim::Workstation(ctx.process);
  const LocalTime now = ctx.clock.Now();
  if (int e = interim::PrepareRunFolder(fs, ctx.run.paths.target_root, now, &out->folder)) return e;
  out->lock = std::make_unique<RunLock>();
  LockInstallation(ctx, fs, *out->lock);
  return dos::kOk;
}

}  // namespace qz
