#ifndef QZ_UI_PROGRESS_LOG_H_
#define QZ_UI_PROGRESS_LOG_H_

#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/console.h"
#include "text/text.h"
#include "ui/run_observer.h"

namespace qz {

/// The colours (CGA attributes on black) the progress log's lines are
/// written in.
namespace log_colour {
inline constexpr uint8_t kNormal = 7;      ///< light grey: ordinary lines
inline constexpr uint8_t kLabel = 8;       ///< dark grey: a label before a name
inline constexpr uint8_t kCopying = 9;     ///< light blue: a file being copied
inline constexpr uint8_t kHighlight = 10;  ///< light green: headings and questions
inline constexpr uint8_t kError = 12;      ///< light red: failures and alerts
inline constexpr uint8_t kWarning = 14;    ///< yellow: missing data, answer choices
inline constexpr uint8_t kBright = 15;     ///< white: names and the answer prompt
}  // namespace log_colour

/// The scrolling progress log on the bare screen: rows 1-2 hold the header,
/// rows 3-24 scroll, row 25 belongs to the hint bar. A shadow copy of the
/// rows' characters and colours lets the area scroll; lines keep their
/// colours as they move up (an error line stays in the error colour), and
/// a clear redraws every row in the normal colour.
class ProgressLog {
 public:
  /// `slow_mode` is the run's slow-mode flag, read at every `SlowPause`.
  ProgressLog(Console& console, Clock& clock, const bool& slow_mode);

  /// Colour of the next non-empty `Write` only.
  void SetColour(uint8_t attr) { colour_ = attr; }
  /// Colour of ordinary text (entry 0 of the colour set).
  void SetNormalColour(uint8_t attr) { normal_ = attr; }
  uint8_t normal_colour() const { return normal_; }
  /// Blanks all rows (`whole`) or rows 3 to 25 and puts the cursor at the
  /// top of the cleared area.
  void Clear(bool whole);
  /// Places `text` at the cursor without a line end. Column 80 is never
  /// written: text that does not fit goes on at column 1 of the next row
  /// (scrolling when needed), so nothing is cut.
  void Write(TextView text);
  /// `Write`, then ends the line, scrolling when the area is full.
  void Line(TextView text);
  /// `Line` in the error colour (12) on a row of its own (a row already
  /// begun is ended first), counted as an error concerning `file` (empty
  /// when none is named).
  void ErrorLine(TextView text, TextView file = {});
  /// Counts an error shown another way: an error text written without a
  /// line end (`message`, concerning `file`), or an error box (no message:
  /// a box tells the observer itself).
  void CountError(TextView message = {}, TextView file = {});
  /// Errors written or counted since the program started; a caller takes
  /// the difference over a stretch of work.
  int error_count() const { return errors_; }
  /// Waits for one key, drops keys typed ahead; the key's character (0 for
  /// a key without one).
  uint8_t WaitKey();
  /// One-second pause in slow mode.
  void SlowPause();

  /// Receives every text written, whole, every line end (a line left
  /// without one ends when the log is cleared), the waits and the errors;
  /// null for none.
  void SetObserver(RunObserver* observer) { observer_ = observer; }

  int row() const { return row_; }
  int column() const { return column_; }
  /// The characters last placed on `row` (80 of them).
  const Text& ShadowRow(int row) const { return shadow_[row - 1]; }
  /// The colour the log gave the cell (`col`, `row`).
  uint8_t ShadowColour(int col, int row) const { return colours_[row - 1][col - 1]; }

 private:
  void RedrawRow(int row);
  void SetRowColour(int row, uint8_t attr) { colours_[row - 1].fill(attr); }
  /// Places a piece that fits on the cursor's row.
  void Place(TextView piece);
  /// Moves the cursor's row down, scrolling the area when it is full.
  void NextRow();
  /// True when rows 3 to 24 of the screen show exactly the shadow in the
  /// normal colour, as the log itself last left them.
  bool AreaInSync() const;
  void MarkInSync();

  Console& console_;
  Clock& clock_;
  const bool& slow_mode_;
  std::array<Text, 25> shadow_;
  std::array<std::array<uint8_t, 80>, 25> colours_{};
  int row_ = 1;
  int column_ = 1;
  uint8_t colour_ = log_colour::kNormal;
  uint8_t normal_ = log_colour::kNormal;
  /// Screen generation and normal colour when the area was last in sync
  /// (generation 0 with `in_sync_` false: never).
  bool in_sync_ = false;
  uint64_t synced_generation_ = 0;
  uint8_t synced_normal_ = log_colour::kNormal;
  int errors_ = 0;
  RunObserver* observer_ = nullptr;
  bool mid_line_ = false;  // text written since the last line end
};

}  // namespace qz

#endif  // QZ_UI_PROGRESS_LOG_H_
