#ifndef QZ_UI_RUN_PROGRESS_H_
#define QZ_UI_RUN_PROGRESS_H_

#include <cstdint>

#include "text/text.h"

namespace qz {

class Ui;

/// How far the firm stage is, shown where the log does not write (the
/// status row) and in the console window's title: the firm in hand of all
/// chosen ("3 / 40") and the share of the chosen firms' bytes done. The
/// share moves with every source file handled and settles on the firm's
/// whole size when it ends.
class RunProgress {
 public:
  explicit RunProgress(Ui& ui) : ui_(ui) {}

  /// The firm stage starts: `firm_count` firms of `total_bytes` in all.
  void Begin(int firm_count, uint64_t total_bytes);
  /// Firm `number` (1..count) of `firm_bytes` starts; `bytes_seen` is the
  /// running count of source bytes handled, at this moment.
  void BeginFirm(int number, uint64_t firm_bytes, uint64_t bytes_seen);
  /// Shows the share with the running count of source bytes handled.
  void Update(uint64_t bytes_seen);
  /// The firm in hand is done: its whole size counts.
  void EndFirm();
  /// The stage ends: the title is given back, the status row blanked.
  void End();

  bool active() const { return active_; }
  /// The share done in percent (0..100).
  int Percent() const;
  /// The status row's text, e.g. " Firma 3 / 40 | 37% danych | Esc - przerwij".
  Text StatusText() const;
  /// The window title while the stage runs.
  Text Title() const;

 private:
  void Draw();

  Ui& ui_;
  bool active_ = false;
  Text base_title_;
  int count_ = 0;
  int number_ = 0;
  uint64_t total_ = 0;
  uint64_t done_before_ = 0;  // bytes of the firms that ended
  uint64_t firm_bytes_ = 0;
  uint64_t firm_start_seen_ = 0;
  uint64_t firm_seen_ = 0;    // source bytes handled in the firm in hand
};

}  // namespace qz

#endif  // QZ_UI_RUN_PROGRESS_H_
