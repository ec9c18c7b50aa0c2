/*
 * Helpers the copiers share: error logging that restores the normal colour, a gate pass that
 * reports the source bytes tallied so far, and a note for files another program holds.
 */
#include "copy/copy_support.h"

#include "copy/copy_env.h"
#include "ui/run_gate.h"

namespace qz {
namespace copy_detail {

void LogFailure(CopyEnv& ctx, const Text& message, const Text& file, bool wait) {
  ctx.log.ErrorLine(message, file);
  ctx.log.SetColour(log_colour::kNormal);
  if (wait) ctx.log.WaitKey();
}

void BetweenFiles(CopyEnv& ctx) {
  if (ctx.gate != nullptr) ctx.gate->Pass(ctx.copy.tally.source_bytes);
}

Text HeldNote(int dos_error) {
  if (dos_error == dos::kSharingViolation || dos_error == dos::kLockViolation) {
    return " - plik zablokowany";
  }
  return Text();
}

}  // namespace copy_detail
}  // namespace qz
