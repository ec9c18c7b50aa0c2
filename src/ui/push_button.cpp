/*
 * Draws a push button in one of two forms and lets it take one event. Unfocused, the face is drawn
 * with a shadow on its right column and its bottom row. Focused, it is drawn one column to the
 * right with blinking pointers and no shadow. Both forms cover the same cells, so redrawing in one
 * form wipes the other. Edit switches to the focused form, takes a single event, and turns a press
 * into the button's command.
 */
#include "ui/push_button.h"

#include "platform/keys.h"
#include "ui/box_text.h"
#include "ui/ui.h"

namespace qz {

namespace {

constexpr uint8_t kLowerHalf = 0xDC, kFullBlock = 0xDB, kUpperHalf = 0xDF;
constexpr uint8_t kRightPointer = 0xAF, kLeftPointer = 0xAE;  // » «
constexpr uint8_t kBlink = 0x80;

// The label cut to `width` and centred in a face of exactly `width` cells.
Text Face(const Text& text, int width) {
  // Returns an empty face for a zero or negative width; otherwise the cut label is centred, and
  // resize pads or trims it to exactly `width` cells.
  if (width <= 0) return Text();
  Text line = Centred(TextView(text).substr(0, static_cast<std::size_t>(width)), width);
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

}  // namespace

PushButton::PushButton(int x, int y, int width, int height, const Text& text, uint16_t command)
    : PageControl(kPushButton, nullptr, x, y, x + width, y + height),
      width_(width),
      height_(height),
      text_(text.substr(0, 70)),
      command_(command) {}

void PushButton::Draw() {
  // A button with no owner draws nothing.
  if (owner() == nullptr) return;
  DrawLabel();
  const ColourSet& c = ui().colours();
  const int middle = height_ / 2;
  const std::size_t width = static_cast<std::size_t>(width_);
  if (!focused_) {
    for (int r = 0; r < height_; ++r) {
      // Only the middle row (height_ / 2) shows the label: with height 3 it is row y1_+1.
      WriteAt(c[slot::kStatus], x1_, y1_ + r, r == middle ? Face(text_, width_) : Text(width, ' '));
      WriteAt(c[slot::kFocusedText], x1_ + width_, y1_ + r,
              Text(1, static_cast<char>(r == 0 ? kLowerHalf : kFullBlock)));
    }
    // Written from x1_, so the shadow starts one column right, under x1_+1 to x1_+width_.
    WriteAt(c[slot::kFocusedText], x1_, y1_ + height_, " " + Text(width, static_cast<char>(kUpperHalf)));
    return;
  }
  // Focused: drawn one column to the right, as pressed, without shadow.
  for (int r = 0; r < height_; ++r) {
    WriteAt(c[slot::kWindowText], x1_, y1_ + r, " ");
    if (r == middle) {
      // The label gets width_ - 2 cells, because the pointers take the cells at x1_+1 and
      // x1_+width_.
      WriteAt(c[slot::kFocused], x1_ + 2, y1_ + r, Face(text_, width_ - 2));
      uint8_t blinking = static_cast<uint8_t>(c[slot::kFocused] | kBlink);
      WriteAt(blinking, x1_ + 1, y1_ + r, Text(1, static_cast<char>(kRightPointer)));
      WriteAt(blinking, x1_ + width_, y1_ + r, Text(1, static_cast<char>(kLeftPointer)));
    } else {
      WriteAt(c[slot::kFocused], x1_ + 1, y1_ + r, Text(width, ' '));
    }
  }
  // Blanks the row where the unfocused shadow was.
  WriteAt(c[slot::kWindowText], x1_, y1_ + height_, Text(width + 1, ' '));
}

void PushButton::Edit(UiEvent* event) {
  focused_ = true;
  Draw();
  for (;;) {
    ReadEvent(event, false);
    // Only empty events are skipped. Any other key or mouse event ends the edit, and an event that
    // is not a press is left unchanged for the caller.
    if (event->what == UiEvent::kNothing) continue;
    bool pressed = false;
    if (event->what == UiEvent::kMouse) {
      pressed = event->IsLeftPress() && Contains(PressColumn(*event), PressRow(*event));
    } else if (event->what == UiEvent::kKey) {
      pressed = event->key_code == key::kEnter || event->key_code == key::kSpace;
    }
    if (pressed) MakeCommand(event, command_);
    break;
  }
  focused_ = false;
  Draw();
}

}  // namespace qz
