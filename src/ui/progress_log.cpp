/*
 * Keeps a 25-row shadow of text and colours and paints it into the screen only on demand. Write
 * and Line place text in the shadow, record for each row the run of cells it owes, and hand the
 * log to Screen::Defer. Paint later draws the owed cells and the cursor and clears the debt. Rows
 * 3 to 24 are held as a ring whose start, area_top_, advances on each scroll, and text and line
 * ends also go to the observer when one is set.
 */
#include "ui/progress_log.h"

#include <algorithm>

namespace qz {

ProgressLog::ProgressLog(Console& console, Clock& clock, const bool& slow_mode)
    : console_(console), clock_(clock), slow_mode_(slow_mode) {
  shadow_.fill(Text(kCols, ' '));
  for (auto& c : colours_) c.fill(normal_);
}

// The screen is told to forget this painter before the log is destroyed.
ProgressLog::~ProgressLog() { console_.screen().Forget(this); }

void ProgressLog::Owe(int row, int from, int to) {
  uint8_t& f = owed_from_[row - 1];
  uint8_t& t = owed_to_[row - 1];
  // A row that owes nothing takes the range as given; otherwise the two ranges merge into one span
  // covering both, so 5-10 followed by 20-30 owes 5-30.
  if (t == 0) {
    f = static_cast<uint8_t>(from);
    t = static_cast<uint8_t>(to);
  } else {
    f = static_cast<uint8_t>(std::min<int>(f, from));
    t = static_cast<uint8_t>(std::max<int>(t, to));
  }
}

void ProgressLog::Paint(Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    if (owed_to_[row - 1] == 0) continue;
    // One write per run of cells of one colour.
    const Text& text = shadow_[Slot(row)];
    const auto& attrs = colours_[Slot(row)];
    // Columns are 1-based, while the shadow's indexes are 0-based.
    std::size_t start = owed_from_[row - 1] - 1u;
    const std::size_t end = owed_to_[row - 1];
    while (start < end) {
      std::size_t stop = start + 1;
      while (stop < end && attrs[stop] == attrs[start]) ++stop;
      screen.Write(static_cast<int>(start) + 1, row, TextView(text).substr(start, stop - start),
                   attrs[start]);
      start = stop;
    }
    owed_to_[row - 1] = 0;
  }
  if (cursor_owed_) screen.SetCursor(cursor_col_, cursor_row_);
  cursor_owed_ = false;
}

void ProgressLog::Clear(bool whole) {
  if (mid_line_) {
    mid_line_ = false;
    if (observer_ != nullptr) observer_->LogLineEnd();
  }
  int first = whole ? 1 : kAreaTop;
  // With whole false, rows 1-2 keep their text, but every row, the header included, gets the
  // normal colour and is owed whole.
  for (int r = first; r <= 25; ++r) shadow_[Slot(r)].assign(kCols, ' ');
  for (int r = 1; r <= 25; ++r) {
    SetRowColour(r, normal_);
    Owe(r, 1, kCols);
  }
  row_ = first;
  column_ = 1;
  console_.screen().Defer(this);
  // Clear and Line present the console at once; Write only defers.
  console_.Present();
}

void ProgressLog::Place(TextView piece) {
  int n = static_cast<int>(piece.size());
  shadow_[Slot(row_)].replace(static_cast<std::size_t>(column_ - 1), piece.size(), piece);
  std::fill_n(colours_[Slot(row_)].begin() + (column_ - 1), n, colour_);
  Owe(row_, column_, column_ + n - 1);
  column_ += n;
}

void ProgressLog::Write(TextView text) {
  if (text.empty()) return;
  if (observer_ != nullptr) observer_->LogText(text);
  mid_line_ = true;
  for (;;) {
    // The room stops short of column 80: at column 75 five characters fit, and the rest go on at
    // column 1 of the next row.
    std::size_t room = static_cast<std::size_t>(kCols - column_);
    std::size_t n = std::min(room, text.size());
    if (n > 0) Place(text.substr(0, n));
    text.remove_prefix(n);
    if (text.empty()) break;
    NextRow();
    column_ = 1;
  }
  // A colour set by SetColour lasts for this one Write only.
  colour_ = normal_;
  cursor_col_ = column_;
  cursor_row_ = row_;
  cursor_owed_ = true;
  console_.screen().Defer(this);
}

void ProgressLog::NextRow() {
  // The cursor's row goes no lower than kAreaBottom - 1, so the area's bottom row is left blank
  // after each scroll.
  if (row_ < kAreaBottom - 1) {
    ++row_;
    return;
  }
  // The area moves up by one: its top row leaves the ring and comes back
  // blank as its bottom row, and the whole area is drawn again from the
  // shadow (whatever a closed window left on these rows goes; the lines
  // keep their colours).
  shadow_[Slot(kAreaTop)].assign(kCols, ' ');
  colours_[Slot(kAreaTop)].fill(normal_);
  // Advancing the ring's start turns the old top slot, just blanked, into the bottom row.
  area_top_ = (area_top_ + 1) % kAreaRows;
  for (int r = kAreaTop; r <= kAreaBottom; ++r) Owe(r, 1, kCols);
  console_.screen().Defer(this);
  row_ = kAreaBottom - 1;
}

void ProgressLog::Line(TextView text) {
  Write(text);
  NextRow();
  column_ = 1;
  mid_line_ = false;
  if (observer_ != nullptr) observer_->LogLineEnd();
  console_.Present();
}

void ProgressLog::ErrorLine(TextView text, TextView file) {
  // On a row of its own, so that it is not cut off after what the row
  // already holds.
  if (column_ != 1) Line("");
  SetColour(log_colour::kError);
  Line(text);
  CountError(text, file);
}

void ProgressLog::CountError(TextView message, TextView file) {
  ++errors_;
  if (observer_ != nullptr && !message.empty()) observer_->Error(message, file);
}

uint8_t ProgressLog::WaitKey() {
  if (observer_ != nullptr) observer_->BeforeWait();
  Screen& s = console_.screen();
  s.SetCursorShape(CursorShape::kSmall);
  InputRecord r;
  for (;;) {
    // Non-key input records are read and skipped, and the console is waited on between empty
    // reads.
    if (console_.ReadInput(&r)) {
      if (r.kind == InputRecord::Kind::kKey) break;
      continue;
    }
    console_.WaitForInput(64);
  }
  InputRecord dropped;
  // Drops all input left after the key, so keys typed ahead are lost.
  while (console_.ReadInput(&dropped)) {
  }
  s.SetCursorShape(CursorShape::kHidden);
  // Only the low byte of the key code is returned.
  return static_cast<uint8_t>(r.key.code & 0xFF);
}

void ProgressLog::SlowPause() {
  if (!slow_mode_) return;
  if (observer_ != nullptr) observer_->BeforeWait();
  clock_.SleepMs(1000);
}

}  // namespace qz
