/*
 * Takes the installation's run lock, naming this workstation and the present time. When another
 * run holds it or it cannot be taken, it logs, shows an error box and ends the process with exit
 * code 1.
 */
#include "run/installation_lock.h"

#include "platform/exit_request.h"
#include "run/context.h"
#include "text/cp852.h"
#include "text/format.h"
#include "ui/box_text.h"
#include "ui/message_box.h"

namespace qz {

namespace {

// Two digits with a leading zero.
Text TwoDigits(int n) { return n < 10 ? "0" + IntToText(n) : IntToText(n); }

// "DD-MM-YYYY HH:MM:SS".
Text TimeText(const LocalTime& t) {
  // Hour 8 and minute 5 give "08:05".
  return DateToText(MakeDate(t.day, t.month, t.year)) + " " + TwoDigits(t.hour) + ":" +
         TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

}  // namespace

void LockInstallation(Context& ctx, RunLock& lock) { LockInstallation(ctx, ctx.fs, lock); }

void LockInstallation(Context& ctx, FileSystem& fs, RunLock& lock) {
  Text workstation = ctx.process.workstation;
  // Falls back to COMPUTERNAME and then to "?", so the lock always names a workstation.
  if (workstation.empty()) workstation = ctx.process.GetEnv("COMPUTERNAME");
  if (workstation.empty()) workstation = "?";
  switch (lock.Acquire(fs, ctx.run.paths.target_root, workstation, TimeText(ctx.clock.Now()))) {
    case RunLock::Result::kHeld:
      return;
    case RunLock::Result::kBusy: {
      const RunLockHolder& h = lock.holder();
      // An empty recorded workstation shows as "?"; the start time is shown as the holder stored
      // it.
      Text who = h.workstation.empty() ? Text("?") : h.workstation;
      ctx.log.ErrorLine("Dane "_cp + ctx.run.paths.target_root + " przenosi już qz18-19 na "_cp + who +
                        " od " + h.started);
      ErrorBox(ctx.ui, BoxText({Centred("Program qz18-19 już przenosi"_cp),
                                Centred("dane do tej instalacji:"_cp), NameLine(who),
                                Centred("od " + h.started)}));
      // Ends the run here, before anything is written.
      throw ExitRequest{1};
    }
    case RunLock::Result::kFailed:
      ctx.log.ErrorLine("Błąd blokady pliku "_cp + lock.path() + " (błąd "_cp +
                        IntToText(lock.error()) + ")");
      ErrorBox(ctx.ui, BoxText({Centred("Nie można zablokować danych"_cp), NameLine(lock.path()),
                                Centred("(błąd "_cp + IntToText(lock.error()) + ")")}));
      throw ExitRequest{1};
  }
}

}  // namespace qz
