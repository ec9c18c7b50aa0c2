#include "ui/progress_log.h"

#include <algorithm>

namespace qz {

ProgressLog::ProgressLog(Console& console, Clock& clock, const bool& slow_mode)
    : console_(console), clock_(clock), slow_mode_(slow_mode) {
  shadow_.fill(Text(80, ' '));
  for (int r = 1; r <= 25; ++r) SetRowColour(r, normal_);
}

void ProgressLog::RedrawRow(int row) {
  // One write per run of cells of one colour.
  const auto& attrs = colours_[row - 1];
  const Text& text = shadow_[row - 1];
  std::size_t start = 0;
  while (start < attrs.size()) {
    std::size_t end = start + 1;
    while (end < attrs.size() && attrs[end] == attrs[start]) ++end;
    console_.screen().Write(static_cast<int>(start) + 1, row,
                            TextView(text).substr(start, end - start), attrs[start]);
    start = end;
  }
}

bool ProgressLog::AreaInSync() const {
  return in_sync_ && synced_normal_ == normal_ &&
         console_.screen().generation() == synced_generation_;
}

void ProgressLog::MarkInSync() {
  in_sync_ = true;
  synced_generation_ = console_.screen().generation();
  synced_normal_ = normal_;
}

void ProgressLog::Clear(bool whole) {
  if (mid_line_) {
    mid_line_ = false;
    if (observer_ != nullptr) observer_->LogLineEnd();
  }
  int first = whole ? 1 : 3;
  for (int r = first; r <= 25; ++r) shadow_[r - 1].assign(80, ' ');
  for (int r = 1; r <= 25; ++r) {
    SetRowColour(r, normal_);
    RedrawRow(r);
  }
  row_ = first;
  column_ = 1;
  MarkInSync();
  console_.Present();
}

void ProgressLog::Place(TextView piece) {
  // The shadow takes the text with its colour, so the screen stays equal to it.
  bool keeps_sync = AreaInSync();
  int n = static_cast<int>(piece.size());
  shadow_[row_ - 1].replace(column_ - 1, n, piece);
  std::fill_n(colours_[row_ - 1].begin() + (column_ - 1), n, colour_);
  console_.screen().Write(column_, row_, piece, colour_);
  column_ += n;
  if (keeps_sync) MarkInSync();
}

void ProgressLog::Write(TextView text) {
  if (text.empty()) return;
  if (observer_ != nullptr) observer_->LogText(text);
  mid_line_ = true;
  for (;;) {
    std::size_t room = static_cast<std::size_t>(80 - column_);
    std::size_t n = std::min(room, text.size());
    if (n > 0) Place(text.substr(0, n));
    text.remove_prefix(n);
    if (text.empty()) break;
    NextRow();
    column_ = 1;
  }
  colour_ = normal_;
  // Moving the cursor changes nothing on the area's rows.
  const bool synced = AreaInSync();
  console_.screen().SetCursor(column_, row_);
  if (synced) MarkInSync();
}

void ProgressLog::NextRow() {
  if (row_ < 23) {
    ++row_;
    return;
  }
  for (int r = 3; r <= 23; ++r) {
    shadow_[r - 1] = shadow_[r];
    colours_[r - 1] = colours_[r];
  }
  shadow_[23].assign(80, ' ');
  SetRowColour(24, normal_);
  if (AreaInSync()) {
    // Nothing but the log drew on the area since it was last in sync:
    // moving the rows up gives the same cells as drawing them again.
    console_.screen().ScrollUp(1, 3, 80, 24, normal_);
  } else {
    // The area is drawn again from the shadow: whatever a closed window
    // left on these rows goes; the lines keep their colours.
    for (int r = 3; r <= 24; ++r) RedrawRow(r);
  }
  MarkInSync();
  row_ = 23;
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
  if (!slow_mode_) return;
  if (observer_ != nullptr) observer_->BeforeWait();
  clock_.SleepMs(1000);
}

}  // namespace qz
