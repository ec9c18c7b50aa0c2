#include "ui/run_gate.h"

#include "platform/keys.h"
#include "text/cp852.h"
#include "ui/message_box.h"
#include "ui/run_progress.h"
#include "ui/ui.h"

namespace qz {

namespace {

// Esc and Ctrl+C are the only keys that ask to stop; mouse records never do.
bool IsStopKey(const InputRecord& r) {
  return r.kind == InputRecord::Kind::kKey &&
         (r.key.code == key::kEsc || r.key.code == key::kCtrlC);
}

}  // namespace

void RunGate::Pass(uint64_t bytes_seen) {
  progress_.Update(bytes_seen);
  if (!open_) return;
  Console& console = ui_.platform().console;
  bool stop = false;
  InputRecord r;
  // Reads every pending record even after a stop key, so everything typed meanwhile is used up
  // here.
  while (console.InputPending() && console.ReadInput(&r)) {
    if (IsStopKey(r)) stop = true;
  }
  if (!stop) return;
  if (ConfirmBox(ui_, 25, 10, "Przerwać konwersję?"_cp, false)) throw RunStopped{};
}

}  // namespace qz
