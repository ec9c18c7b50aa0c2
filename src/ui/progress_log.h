#ifndef QZ_UI_PROGRESS_LOG_H_
#define QZ_UI_PROGRESS_LOG_H_

#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "text/text.h"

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
/// rows' characters lets the area scroll; scrolled rows lose their colours.
///
/// The log keeps its rows itself and paints them into the screen only when
/// the screen is next looked at or drawn on by anyone else (a frame of the
/// console, a window, a test reading it): a run writes a line for every
/// ledger entry, far more than a terminal can show, and only the last state
/// of the rows is ever seen. What is painted is exactly what drawing every
/// write at once would have left.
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
  /// Places `text` at the cursor without a line end, cut at column 79.
  void Write(TextView text);
  /// `Write`, then ends the line, scrolling when the area is full.
  void Line(TextView text);
  /// Waits for one key, drops keys typed ahead; the key's character (0 for
  /// a key without one).
  uint8_t WaitKey();
  /// One-second pause in slow mode.
  void SlowPause();

  int row() const { return row_; }
  int column() const { return column_; }
  /// The characters last placed on `row` (80 of them).
  Text ShadowRow(int row) const;

 private:
  static constexpr int kCols = 80;
  static constexpr int kAreaTop = 3;      ///< first row of the scrolling area
  static constexpr int kAreaBottom = 24;  ///< last row of the scrolling area
  static constexpr int kAreaRows = kAreaBottom - kAreaTop + 1;

  /// Places `text` at the cursor in the colour of the next write, cut at
  /// the end of the row (column 80 is never written), and moves the cursor
  /// behind it; no line end.
  void Place(TextView text);
  /// Moves to column 1 of the next row, scrolling the area when the cursor
  /// is on its last written row.
  void NextRow();

  char* RowChars(int row);
  const char* RowChars(int row) const;
  /// Notes that the screen owes the log a paint.
  void Owe() { console_.screen().Defer(this); }
  void Paint(Screen& screen) override;

  Console& console_;
  Clock& clock_;
  const bool& slow_mode_;
  /// The shadow: rows 1-2 and 25 in place, the area as a ring whose first
  /// row (screen row 3) is `area_top_`, so that a scroll moves no text.
  std::array<std::array<char, kCols>, 25> rows_;
  int area_top_ = 0;
  int row_ = 1;
  int column_ = 1;
  uint8_t colour_ = log_colour::kNormal;
  uint8_t normal_ = log_colour::kNormal;

  // What the screen still owes, in the order it must be painted: rows drawn
  // again from the shadow in the normal colour of that moment (all 25 after
  // a clear, the area after a scroll), then the writes placed since, each
  // in its own colour, then the cursor.
  struct Span {
    uint8_t row, column, length, attr;
  };
  bool redraw_all_ = false;
  uint8_t redraw_all_attr_ = 7;
  bool redraw_area_ = false;
  uint8_t redraw_area_attr_ = 7;
  std::vector<Span> spans_;
  bool cursor_owed_ = false;
  /// Where the last write left the console cursor (a line end leaves it).
  int column_cursor_ = 1;
  int row_cursor_ = 1;
};

}  // namespace qz

#endif  // QZ_UI_PROGRESS_LOG_H_
