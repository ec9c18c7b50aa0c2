#include "copy/copy_support.h"

#include "copy/copy_env.h"
#include "ui/run_gate.h"

namespace qz {
namespace copy_detail {

void LogFailure(CopyEnv& ctx, const Text& message, const Text& file, bool wait) {
  ctx.log.SetColour(log_colour::kError);
  ctx.log.Line(message);
  ctx.log.SetColour(log_colour::kNormal);
  ctx.log.NoteError(message, file);
  if (wait) ctx.log.WaitKey();
}

void BetweenFiles(CopyEnv& ctx) {
  if (ctx.gate != nullptr) ctx.gate->Pass(ctx.copy.tally.source_bytes);
}

}  // namespace copy_detail
}  // namespace qz
