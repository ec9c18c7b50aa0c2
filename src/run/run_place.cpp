#include "run/run_place.h"

#include "run/context.h"
#include "platform/exit_request.h"
#include "ui/box_text.h"
#include "text/cp852.h"
#include "ui/message_box.h"

namespace qz {

int TakeRunPlace(Context& ctx, FileSystem& fs, RunPlace* out) {
  out->workstation = interim::Workstation(ctx.process);
  const LocalTime now = ctx.clock.Now();
  if (int e = interim::PrepareRunFolder(fs, ctx.run.paths.target_root, now, &out->folder)) return e;
  Text holder;
  const Text who = (out->workstation.empty() ? Text("?") : out->workstation) + ", " +
                   interim::StartStamp(now);
  int e = interim::RunLock::Take(fs, out->folder.dir, who, &out->lock, &holder);
  if (e == dos::kLockViolation) {
    ErrorBox(ctx.ui, BoxText({Centred("Z tą instalacją pracuje teraz"_cp), Centred(holder),
                              Centred("Spróbuj ponownie później."_cp)}));
    throw ExitRequest{1};
  }
  return e;
}

}  // namespace qz
