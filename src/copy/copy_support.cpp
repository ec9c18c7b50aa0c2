#include "copy/copy_support.h"

#include "copy/copy_env.h"

namespace qz {
namespace copy_detail {

void LogFailure(CopyEnv& ctx, const Text& message, bool wait) {
  ctx.log.ErrorLine(message);
  ctx.log.SetColour(log_colour::kNormal);
  if (wait) ctx.log.WaitKey();
}

Text HeldNote(int dos_error) {
  if (dos_error == dos::kSharingViolation || dos_error == dos::kLockViolation) {
    return " - plik zablokowany";
  }
  return Text();
}

}  // namespace copy_detail
}  // namespace qz
