#ifndef QZ_UI_RUN_GATE_H_
#define QZ_UI_RUN_GATE_H_

#include <cstdint>

namespace qz {

class Ui;
class RunProgress;

/// Thrown at a gate when the user confirmed stopping the run; the run then
/// writes its summary and ends like a give-up.
struct RunStopped {};

/// The points between two files of the run, where nothing is open: the
/// progress is brought up to date and a stop typed meanwhile is taken.
/// Keys typed while the run works mean nothing but a stop: Esc or Ctrl+C
/// ask "Przerwać konwersję?", every other key is dropped. Inside the run's
/// questions the keys keep their meaning (no gate is passed there).
class RunGate {
 public:
  RunGate(Ui& ui, RunProgress& progress) : ui_(ui), progress_(progress) {}

  /// Gates take stops only between `Open` and `Close` (while the
  /// transfers run); a closed gate only updates the progress.
  void Open() { open_ = true; }
  void Close() { open_ = false; }
  bool is_open() const { return open_; }
  /// The progress the gates bring up to date.
  RunProgress& progress() { return progress_; }

  /// Passes a gate: `bytes_seen` is the running count of source bytes
  /// handled. Throws `RunStopped` when a stop was asked and confirmed.
  void Pass(uint64_t bytes_seen);

 private:
  Ui& ui_;
  RunProgress& progress_;
  bool open_ = false;
};

}  // namespace qz

#endif  // QZ_UI_RUN_GATE_H_
