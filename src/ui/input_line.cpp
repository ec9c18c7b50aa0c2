/*
 * Edits a caller-owned string in place through a one-line field. The constructor clamps the
 * capacity and field width and tidies the starting text. Edit then loops: it draws the field,
 * places the cursor and reads events, handing keys to HandleKey until a key, a click or another
 * event ends editing. Finish then cuts, trims and redraws the value. cursor_ is 1-based and may
 * sit one past the text; FollowCursor keeps it inside the visible width through scroll_.
 */
#include "ui/input_line.h"

#include <algorithm>

#include "platform/keys.h"
#include "text/polish.h"
#include "ui/dialog_page.h"
#include "ui/ui.h"

namespace qz {

namespace {

// Trailing blanks and control characters (codes up to 0x20) are not kept.
void TrimRight(Text* s) {
  while (!s->empty() && static_cast<uint8_t>(s->back()) <= 0x20) s->pop_back();
}

}  // namespace

namespace {

// Clamps max_len to the range 0 to 255.
int Capacity(int max_len) { return max_len < 0 ? 0 : (max_len > 255 ? 255 : max_len); }
// A width of 0 or less, or one wider than the capacity, falls back to the capacity: max_len 20
// with width 0 gives 20, and with width 8 gives 8.
int FieldWidth(int max_len, int width) {
  return width <= 0 || width > Capacity(max_len) ? Capacity(max_len) : width;
}

}  // namespace

InputLine::InputLine(std::unique_ptr<TextLabel> label, int x, int y, int max_len, Text* value,
                     int width)
    : PageControl(kInputLine, std::move(label), x, y, x + FieldWidth(max_len, width), y + 1),
      value_(value),
      max_len_(Capacity(max_len)),
      width_(FieldWidth(max_len, width)) {
  if (static_cast<int>(value_->size()) > max_len_) {
    value_->resize(static_cast<std::size_t>(max_len_));
  } else {
    TrimRight(value_);
  }
}

bool InputLine::Accepts(uint8_t ch) {
  return ch == 0x15 || (ch >= 0x20 && ch <= 0x7E) || (ch >= 0x80 && ch <= 0xFE);
}

void InputLine::Draw() {
  if (owner() == nullptr) return;
  DrawLabel();
  const std::size_t width = static_cast<std::size_t>(width_);
  // Clamped to the text's length, so substr never starts past the end after the text has shrunk.
  const std::size_t from = std::min(static_cast<std::size_t>(scroll_), value_->size());
  // A masked field shows one star for each character that would be visible from the scroll
  // position.
  Text shown = masked_ ? Text(std::min(value_->size() - from, width), '*')
                       : value_->substr(from, width);
  shown.resize(width, ' ');
  WriteAt(ui().input_pair().For(focused_), x1_, y1_, shown);
}

void InputLine::FollowCursor() {
  // A cursor past the last cell (a full line) stays beside it.
  const int at = std::min(cursor_, max_len_);
  // When the cursor moves onto or before the first visible cell, the field scrolls so that the
  // cursor lands in the first cell.
  if (at <= scroll_) scroll_ = std::max(at - 1, 0);
  // Example: width 10, scroll 0 and cursor 15 give scroll 5, with the cursor in the last cell.
  if (at > scroll_ + width_) scroll_ = at - width_;
}

void InputLine::Edit(UiEvent* event) {
  // Snapshot for Ctrl-P, cut to max_len.
  const Text undo = value_->substr(0, static_cast<std::size_t>(max_len_));
  // The cursor starts just after the text, or on the last cell when the text fills the field: max
  // 10 with length 10 gives 11, then 10.
  cursor_ = static_cast<int>(value_->size()) + 1;
  if (cursor_ == max_len_ + 1) cursor_ = max_len_;
  if (cursor_ < 1) cursor_ = 1;
  focused_ = true;
  for (;;) {
    FollowCursor();
    Draw();
    PlaceCursor(x1_ + cursor_ - 1 - scroll_, y1_);
    ReadEvent(event, true);
    if (event->what == UiEvent::kNothing) continue;
    if (event->what == UiEvent::kMouse) {
      // A left press inside the field moves the cursor there, never past one beyond the text's
      // end. Any other mouse event ends editing and leaves the event for the caller.
      if (!event->IsLeftPress() || !Contains(PressColumn(*event), PressRow(*event))) break;
      cursor_ = std::min(scroll_ + PressColumn(*event) - x1_ + 1,
                         static_cast<int>(value_->size()) + 1);
      ClearEvent(event);
      continue;
    }
    // Commands and other non-key events end editing.
    if (event->what != UiEvent::kKey) break;
    if (!HandleKey(*event, undo)) break;
  }
  Finish();
}

void InputLine::Finish() {
  focused_ = false;
  scroll_ = 0;
  if (static_cast<int>(value_->size()) > max_len_) value_->resize(static_cast<std::size_t>(max_len_));
  TrimRight(value_);
  Draw();
}

bool InputLine::HandleKey(const UiEvent& event, const Text& undo) {
  Text& s = *value_;
  const std::size_t max = static_cast<std::size_t>(max_len_);
  const int length = static_cast<int>(s.size());
  switch (event.key_code) {
    case key::kCtrlW:
      // Ctrl-W replaces the text with the Ui's own clipboard, cut to capacity; Ctrl-K stores the
      // text there.
      s = ui().clipboard().substr(0, max);
      cursor_ = static_cast<int>(s.size()) + 1;
      return true;
    case key::kCtrlK:
      ui().set_clipboard(s);
      return true;
    case key::kCtrlIns:
      ui().platform().console.SetClipboard(s);
      return true;
    case key::kPaste: {
      Text clip = ui().platform().console.Clipboard().substr(0, 255);
      std::size_t end = 0;
      while (end < clip.size() && static_cast<uint8_t>(clip[end]) > 13) ++end;
      s = clip.substr(0, std::min(end, max));
      cursor_ = static_cast<int>(s.size()) + 1;
      return true;
    }
    case key::kCtrlD:
      s = UpperPL(s);
      return true;
    case key::kCtrlM:
      s = LowerPL(s);
      return true;
    case key::kCtrlP:
      s = undo;
      cursor_ = static_cast<int>(s.size()) + 1;
      return true;
    case key::kCtrlY:
      s.clear();
      cursor_ = 1;
      return true;
    case key::kIns:
      ui().set_insert_mode(!ui().insert_mode());
      return true;
    case key::kDel:
      // Delete past the capacity beeps. At or past the end of a shorter text it does nothing.
      if (cursor_ <= max_len_) {
        if (cursor_ <= length) s.erase(static_cast<std::size_t>(cursor_ - 1), 1);
      } else {
        ui().Beep(2250, 1);
      }
      return true;
    case key::kBackspace:
      if (cursor_ > 1) {
        --cursor_;
        if (cursor_ <= length) s.erase(static_cast<std::size_t>(cursor_ - 1), 1);
      } else {
        ui().Beep(1200, 1);
      }
      return true;
    case key::kLeft:
      // Left at the first cell, and Right at the capacity, return false and so end editing.
      if (cursor_ > 1) {
        --cursor_;
        return true;
      }
      return false;
    case key::kRight:
      if (cursor_ < max_len_) {
        if (cursor_ <= length) ++cursor_;
        return true;
      }
      return false;
    case key::kCtrlLeft:
      cursor_ = 1;
      return true;
    case key::kCtrlRight:
      // Ctrl-Right puts the cursor on the last character, not after it.
      cursor_ = length < 1 ? 1 : length;
      return true;
    default:
      break;
  }
  // Extended keys, and characters that Accepts rejects, end editing and leave the event as it is.
  if (event.extended != 0 || !Accepts(event.ch)) return false;
  if (cursor_ > max_len_) {
    ui().Beep(3000, 1);
    return true;
  }
  const std::size_t at = static_cast<std::size_t>(cursor_ - 1);
  const char c = static_cast<char>(event.ch);
  if (ui().insert_mode()) {
    // In insert mode a full text loses its last character to make room.
    if (s.size() >= max) s.resize(max - 1);
    if (at >= s.size()) {
      // Typing past the end of a short text fills the gap with spaces.
      s.resize(at, ' ');
      s.push_back(c);
    } else {
      s.insert(at, 1, c);
    }
  } else if (at < s.size()) {
    s[at] = c;
  } else {
    // Typing past the end in overwrite mode also pads the gap with spaces.
    s.resize(at, ' ');
    s.push_back(c);
  }
  ++cursor_;
  return true;
}

}  // namespace qz
