/*
 * Opens a file that another workstation may hold by retrying in timed rounds. Between rounds it
 * asks the user whether to keep waiting. HeldElsewhere picks out the errors worth waiting for, and
 * AskWhetherToWait shows the question.
 */
#include "sharedfile/wait_for_file.h"

#include "sharedfile/shared_env.h"
#include "ui/box_text.h"
#include "sharedfile/file_mode.h"
#include "sharedfile/shared_file.h"
#include "text/cp852.h"
#include "ui/message_box.h"
#include "ui/ui.h"

namespace qz {

bool AskWhetherToWait(Ui& ui) {
  Text text = BoxText({Centred(" NET Info"), Centred("DOSTĘP BLOKOWANY SIECIOWO"_cp),
                       "Czy czekamy ?"});
  return MessageBoxAt(ui, text, box::kInformation | box::kYesButton | box::kNoButton) ==
         cmd::kYes;
}

bool HeldElsewhere(int dos_error) {
  return dos_error == dos::kSharingViolation || dos_error == dos::kLockViolation;
}

int OpenWaiting(SharedEnv& ctx, const Text& path, std::unique_ptr<File>* out) {
  for (int attempt = 1;; ++attempt) {
    int err = OpenInFileMode(ctx, path, out);
    if (!HeldElsewhere(err)) return err;
    if (attempt >= SharedFile::kMaxRetries) {
      if (!AskWhetherToWait(ctx.ui)) return err;
      // This resets the count to 0 so that the loop's ++ starts the next round at attempt 1,
      // giving a full kMaxRetries again. No sleep follows the answer, so the first try of the new
      // round happens at once.
      attempt = 0;
    } else {
      ctx.clock.SleepMs(SharedFile::kRetryDelayMs);
    }
  }
}

}  // namespace qz
