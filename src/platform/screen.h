#ifndef QZ_PLATFORM_SCREEN_H_
#define QZ_PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>

#include "text/text.h"

namespace qz {

/// One character cell: a CP852 byte and a PC text attribute
/// (background * 16 + foreground, bit 7 = blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape : uint8_t { kHidden, kSmall, kHalf };

class Screen;

/// A part of the program that puts off its drawing: it keeps what it would
/// draw and paints it when the screen is next looked at or drawn on by
/// anyone, so that a stream of changes between two frames costs only the
/// last state of the cells.
class DeferredPainter {
 public:
  /// Brings the screen up to date with everything the painter put off.
  virtual void Paint(Screen& screen) = 0;
  /// False when what the painter put off leaves the characters of `row` as
  /// they are: reading that row then needs no paint.
  virtual bool OwesRow(int row) const {
    (void)row;
    return true;
  }

 protected:
  ~DeferredPainter() = default;
};

/// The program's 80 x 25 text screen. Every drawing goes here; a console
/// backend presents it. Columns and rows are 1-based; writes are clipped to
/// the screen.
class Screen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  Screen();

  const Cell& At(int col, int row) const;
  void Set(int col, int row, Cell cell);
  /// Writes `text` from (col, row) in `attr`, cut at the end of the row.
  void Write(int col, int row, TextView text, uint8_t attr);
  /// Writes `text` keeping the attributes already on the screen.
  void WriteKeepAttr(int col, int row, TextView text);
  /// Fills the rectangle with `cell`.
  void Fill(int col1, int row1, int col2, int row2, Cell cell);
  /// Moves the rows of the rectangle up by one, blanking its last row.
  void ScrollUp(int col1, int row1, int col2, int row2, uint8_t attr);
  void ScrollDown(int col1, int row1, int col2, int row2, uint8_t attr);
  /// Writes `line` at the cursor as a plain console does and moves the
  /// cursor to the start of the next row, scrolling the screen up by one at
  /// the bottom.
  void WriteLine(TextView line, uint8_t attr);

  /// Row `row` as CP852 bytes (80 characters).
  Text RowText(int row) const;
  /// Row `row` as UTF-8, with the glyphs the PC screen shows.
  std::string RowUtf8(int row) const;
  /// The whole screen as 25 UTF-8 lines, each ended by "\n".
  std::string Dump() const;
  uint8_t AttrAt(int col, int row) const { return At(col, row).attr; }

  void SetCursor(int col, int row);
  int cursor_col() const {
    Settle();
    return cursor_col_;
  }
  int cursor_row() const {
    Settle();
    return cursor_row_;
  }
  void SetCursorShape(CursorShape shape);
  CursorShape cursor_shape() const {
    Settle();
    return cursor_shape_;
  }
  void SetTitle(const Text& title);
  const Text& title() const {
    Settle();
    return title_;
  }

  /// Grows whenever anything visible changes (drawing put off included);
  /// backends compare it to know whether a frame is due.
  uint64_t generation() const { return generation_; }

  /// `painter` has drawing to do: it paints before the next read or change
  /// of the screen. Another painter with drawing pending paints first.
  void Defer(DeferredPainter* painter);
  /// Paints what `painter` put off and forgets it (when it goes away).
  void Forget(DeferredPainter* painter);

 private:
  /// Every read and change of the screen starts here, so that nobody sees
  /// or draws over cells that a painter still owes.
  void Settle() const {
    if (painter_ != nullptr) const_cast<Screen*>(this)->PaintPending();
  }
  void PaintPending();

  std::array<Cell, kCols * kRows> cells_{};
  int cursor_col_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_ = CursorShape::kSmall;
  Text title_;
  uint64_t generation_ = 0;
  /// Set only while it owes drawing.
  DeferredPainter* painter_ = nullptr;
};

}  // namespace qz

#endif  // QZ_PLATFORM_SCREEN_H_
