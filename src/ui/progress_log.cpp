#include "ui/progress_log.h"

#include <algorithm>
#include <cstring>

namespace qz {

ProgressLog::ProgressLog(Console& console, Clock& clock, const bool& slow_mode)
    : console_(console), clock_(clock), slow_mode_(slow_mode) {
  for (auto& r : rows_) r.fill(' ');
}

ProgressLog::~ProgressLog() { console_.screen().Forget(this); }

char* ProgressLog::RowChars(int row) {
  if (row < kAreaTop || row > kAreaBottom) return rows_[row - 1].data();
  return rows_[kAreaTop - 1 + (row - kAreaTop + area_top_) % kAreaRows].data();
}

const char* ProgressLog::RowChars(int row) const {
  return const_cast<ProgressLog*>(this)->RowChars(row);
}

Text ProgressLog::ShadowRow(int row) const { return Text(RowChars(row), kCols); }

void ProgressLog::Paint(Screen& screen) {
  if (redraw_all_) {
    for (int r = 1; r <= 25; ++r) {
      screen.Write(1, r, TextView(RowChars(r), kCols), redraw_all_attr_);
    }
  }
  if (redraw_area_) {
    for (int r = kAreaTop; r <= kAreaBottom; ++r) {
      screen.Write(1, r, TextView(RowChars(r), kCols), redraw_area_attr_);
    }
  }
  // A span's characters are the shadow's now: a later write over the same
  // cells comes later in the list and wins, as it did on the shadow.
  for (const Span& s : spans_) {
    screen.Write(s.column, s.row, TextView(RowChars(s.row) + s.column - 1, s.length), s.attr);
  }
  if (cursor_owed_) screen.SetCursor(column_cursor_, row_cursor_);
  redraw_all_ = false;
  redraw_area_ = false;
  spans_.clear();
  cursor_owed_ = false;
}

void ProgressLog::Clear(bool whole) {
  int first = whole ? 1 : kAreaTop;
  for (int r = first; r <= 25; ++r) std::memset(RowChars(r), ' ', kCols);
  // Every row is drawn again, the header too (it loses its colours).
  redraw_all_ = true;
  redraw_all_attr_ = normal_;
  redraw_area_ = false;
  spans_.clear();
  Owe();
  row_ = first;
  column_ = 1;
  console_.Present();
}

void ProgressLog::Place(TextView text) {
  int n = static_cast<int>(text.size());
  if (column_ + n > kCols) n = kCols - column_;
  if (n > 0) {
    std::memcpy(RowChars(row_) + column_ - 1, text.data(), static_cast<std::size_t>(n));
    spans_.push_back(Span{static_cast<uint8_t>(row_), static_cast<uint8_t>(column_),
                          static_cast<uint8_t>(n), colour_});
    column_ += n;
  }
  colour_ = normal_;
  if (column_ > kCols) column_ = kCols;
  column_cursor_ = column_;
  row_cursor_ = row_;
  cursor_owed_ = true;
  Owe();
}

void ProgressLog::Write(TextView text) {
  if (text.empty()) return;
  Place(text);
}

void ProgressLog::NextRow() {
  if (row_ < kAreaBottom - 1) {
    ++row_;
  } else {
    // The area moves up by one: its top row leaves the ring and comes back
    // blank as its bottom row, and every row of the area is drawn again
    // from the shadow in the normal colour (moved lines lose their colours,
    // whatever a window left on the area goes).
    std::memset(RowChars(kAreaTop), ' ', kCols);
    area_top_ = (area_top_ + 1) % kAreaRows;
    redraw_area_ = true;
    redraw_area_attr_ = normal_;
    spans_.erase(std::remove_if(spans_.begin(), spans_.end(),
                                [](const Span& s) {
                                  return s.row >= kAreaTop && s.row <= kAreaBottom;
                                }),
                 spans_.end());
    Owe();
    row_ = kAreaBottom - 1;
  }
  column_ = 1;
}

void ProgressLog::Line(TextView text) {
  Write(text);
  NextRow();
  console_.Present();
}

uint8_t ProgressLog::WaitKey() {
  Screen& s = console_.screen();
  s.SetCursorShape(CursorShape::kSmall);
  InputRecord r;
  for (;;) {
    if (console_.ReadInput(&r)) {
      if (r.kind == InputRecord::Kind::kKey) break;
      continue;
    }
    console_.WaitForInput(64);
  }
  InputRecord dropped;
  while (console_.ReadInput(&dropped)) {
  }
  s.SetCursorShape(CursorShape::kHidden);
  return static_cast<uint8_t>(r.key.code & 0xFF);
}

void ProgressLog::SlowPause() {
  if (slow_mode_) clock_.SleepMs(1000);
}

}  // namespace qz
