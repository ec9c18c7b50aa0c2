#include "copy/copy_support.h"

#include "copy/copy_env.h"

namespace qz {
namespace copy_detail {

void LogFailure(CopyEnv& ctx, const Text& message, bool wait) {
  ctx.log.SetColour(log_colour::kError);
  ctx.log.Line(message);
  ctx.log.SetColour(log_colour::kNormal);
  if (wait) ctx.log.WaitKey();
}

}  // namespace copy_detail
}  // namespace qz
