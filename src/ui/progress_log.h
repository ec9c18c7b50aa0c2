#ifndef QZ_UI_PROGRESS_LOG_H_
#define QZ_UI_PROGRESS_LOG_H_

#include <array>
#include <cstddef>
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
///
/// The log keeps its rows itself and paints them into the screen only when
/// the screen is next looked at or drawn on by anyone else (a frame of the
/// console, a window, a test reading it): a run writes a line for every
/// ledger entry, far more than a terminal can show, and only the last state
/// of the rows is ever seen. What it owes the screen is which cells to draw
/// again from the shadow (every row after a clear, the area after a scroll,
/// the cells written since); what is painted is exactly what drawing every
/// call at once would have left.
class ProgressLog : private DeferredPainter {
 public:
  /// `slow_mode` is the run's slow-mode flag, read at every `SlowPause`.
  ProgressLog(Console& console, Clock& clock, const bool& slow_mode);
  ~ProgressLog();
  ProgressLog(const ProgressLog&) = delete;
  ProgressLog& operator=(const ProgressLog&) = delete;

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
  const Text& ShadowRow(int row) const { return shadow_[Slot(row)]; }
  /// The colour the log gave the cell (`col`, `row`).
  uint8_t ShadowColour(int col, int row) const { return colours_[Slot(row)][col - 1]; }

 private:
  static constexpr int kCols = 80;
  static constexpr int kAreaTop = 3;      ///< first row of the scrolling area
  static constexpr int kAreaBottom = 24;  ///< last row of the scrolling area
  static constexpr int kAreaRows = kAreaBottom - kAreaTop + 1;

  /// Where `row` is kept: rows 1-2 and 25 in place, the area as a ring
  /// whose first row (screen row 3) is `area_top_`, so that a scroll moves
  /// no text.
  std::size_t Slot(int row) const {
    if (row < kAreaTop || row > kAreaBottom) return static_cast<std::size_t>(row - 1);
    return static_cast<std::size_t>(kAreaTop - 1 + (row - kAreaTop + area_top_) % kAreaRows);
  }
  void SetRowColour(int row, uint8_t attr) { colours_[Slot(row)].fill(attr); }
  /// Places a piece that fits on the cursor's row.
  void Place(TextView piece);
  /// Moves the cursor's row down, scrolling the area when it is full.
  void NextRow();
  /// Cells of `row` from `from` to `to` (columns) owe a paint; the caller
  /// tells the screen (`Screen::Defer`) before anyone else draws or reads.
  void Owe(int row, int from, int to);
  void Paint(Screen& screen) override;
  bool OwesRow(int row) const override { return owed_to_[static_cast<std::size_t>(row - 1)] != 0; }

  Console& console_;
  Clock& clock_;
  const bool& slow_mode_;
  std::array<Text, 25> shadow_;
  std::array<std::array<uint8_t, kCols>, 25> colours_{};
  int area_top_ = 0;
  int row_ = 1;
  int column_ = 1;
  uint8_t colour_ = log_colour::kNormal;
  uint8_t normal_ = log_colour::kNormal;
  /// The columns of each screen row still to be drawn from the shadow
  /// (`owed_to_` 0: none). The cells a row owes are always one run: a row
  /// is drawn whole after a clear or a scroll, and writes on it follow one
  /// another from the cursor.
  std::array<uint8_t, 25> owed_from_{};
  std::array<uint8_t, 25> owed_to_{};
  /// Where the last write left the console cursor (a line end leaves it).
  bool cursor_owed_ = false;
  int cursor_col_ = 1;
  int cursor_row_ = 1;
  int errors_ = 0;
  RunObserver* observer_ = nullptr;
  bool mid_line_ = false;  // text written since the last line end
};

}  // namespace qz

#endif  // QZ_UI_PROGRESS_LOG_H_
