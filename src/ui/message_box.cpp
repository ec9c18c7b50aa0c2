/*
 * Shows modal dialogs. MessageBox places a text and a row of push buttons, chosen by the bits of
 * kind, in a DialogPage; it runs the page and reports the title, text and answer to the Ui's
 * observer. InputBox does the same with one InputLine bound to the caller's string. Both flush
 * typed-ahead keys first, and both turn results that accept nothing into cmd::kCancel.
 * MessageBoxAt and ErrorBox place a message box at a fixed 40-by-10 spot.
 */
#include "ui/message_box.h"

#include <vector>

#include "platform/keys.h"
#include "text/cp852.h"
#include "ui/box_text.h"
#include "ui/dialog_page.h"
#include "ui/hint_bar.h"
#include "ui/input_line.h"
#include "ui/push_button.h"
#include "ui/ui.h"

namespace qz {

namespace {

constexpr int kButtonWidth = 9;

struct ButtonKind {
  uint16_t bit;
  const char* text;
  uint16_t command;
};

Text TitleOf(uint16_t kind) {
  // The low four bits of kind pick the title; any value other than the three named ones gets the
  // warning title.
  switch (kind & 0x0F) {
    case box::kError: return " Błąd "_cp;
    case box::kInformation: return " Informacja "_cp;
    case box::kConfirm: return " Potwierdź "_cp;
    default: return " UWAGA "_cp;
  }
}

// The answer of a box in words, for the run's record.
Text AnswerOf(uint16_t result, uint16_t kind) {
  switch (result) {
    case cmd::kYes: return "Tak";
    case cmd::kNo: return "Nie";
    case cmd::kOk: return "OK";
    // Every other result is reported as the cancel button's word when that button is shown, and
    // otherwise as the Esc key.
    default: return (kind & box::kCancelButton) != 0 ? "Porzuć"_cp : "Esc";
  }
}

}  // namespace

uint16_t MessageBox(Ui& ui, int x, int y, int width, int height, const Text& text,
                    uint16_t kind) {
  // These strings are static, so the c_str pointers in buttons point to strings that outlive this
  // call.
  static const Text kYes = "Tak"_cp, kNo = "Nie"_cp, kOk = "OK"_cp, kCancel = "Porzuć"_cp;
  const ButtonKind buttons[] = {{box::kYesButton, kYes.c_str(), cmd::kYes},
                                {box::kNoButton, kNo.c_str(), cmd::kNo},
                                {box::kOkButton, kOk.c_str(), cmd::kOk},
                                {box::kCancelButton, kCancel.c_str(), cmd::kCancel}};
  const ColourSet saved = ui.colours();
  // An error box borrows the error colour for its frame, text and title. The saved set is put back
  // once the page's scope has ended.
  if ((kind & 0x0F) == box::kError) {
    ColourSet& c = ui.colours();
    c[slot::kFrame] = c[slot::kWindowText] = c[slot::kTitle] = c[slot::kError];
  }
  ui.FlushKeys();
  uint16_t result = cmd::kCancel;
  {
    DialogPage page(ui, x, y, width, height, TitleOf(kind));
    if (page.ok()) {
      const uint8_t text_attr = ui.colours()[slot::kWindowText];
      int row = 1;
      for (const Text& line : SplitLines(text)) {
        if (!line.empty()) {
          // Lines are cut to width - 2 so they stay inside the frame. Empty lines are not written
          // but still take a row.
          page.WriteAt(text_attr, 1, row, line.substr(0, static_cast<std::size_t>(width - 2)));
        }
        ++row;
      }
      int n = 0;
      for (const ButtonKind& b : buttons) n += (kind & b.bit) != 0 ? 1 : 0;
      // The buttons share the width with equal gaps: width 40 with two buttons gives a gap of (40
      // - 18) / 3 = 7, so the buttons sit at 7 and 23.
      const int gap = (width - kButtonWidth * n) / (n + 1);
      int i = 0;
      for (const ButtonKind& b : buttons) {
        if ((kind & b.bit) == 0) continue;
        page.Insert(std::make_unique<PushButton>(gap + i * (gap + kButtonWidth), height - 3,
                                                 kButtonWidth, 1, b.text, b.command));
        ++i;
      }
      // Its only item has key 0, so it answers to no key.
      page.SetHintBar(std::make_unique<HintBar>(ui, NewHint("?", 0, 0)));
      result = page.Run();
      // A run that ends without a command counts as a cancel.
      if (result == cmd::kNone) result = cmd::kCancel;
    }
  }
  ui.colours() = saved;
  if (RunObserver* observer = ui.observer()) {
    observer->Box(TitleOf(kind), text, AnswerOf(result, kind));
    if ((kind & 0x0F) == box::kError) observer->Error(text, Text());
  }
  return result;
}

uint16_t MessageBoxAt(Ui& ui, const Text& text, uint16_t kind) {
  return MessageBox(ui, 20, 8, 40, 10, text, kind);
}

void ErrorBox(Ui& ui, const Text& text) { MessageBoxAt(ui, text, box::kError | box::kOkButton); }

void SetInputBoxWidth(Ui& ui, int width) { ui.SetInputBoxWidth(width); }

uint16_t InputBox(Ui& ui, const Text& text, Text* value, bool masked) {
  // The whole text is kept, so that a cancel gives the caller back exactly
  // what it had, even a text longer than the field.
  const Text before = *value;
  const int width = ui.input_box_width();
  ui.FlushKeys();
  uint16_t result = cmd::kCancel;
  {
    DialogPage page(ui, 20, 8, 41, 10, Text());
    if (page.ok()) {
      const uint8_t text_attr = ui.colours()[slot::kWindowText];
      int row = 2;
      for (const Text& line : SplitLines(text)) {
        if (!line.empty()) page.WriteAt(text_attr, 2, row, line);
        ++row;
      }
      auto* input = page.Add(
          std::make_unique<InputLine>(nullptr, (37 - width) / 2 + 2, 5, width, value));
      input->set_masked(masked);
      input->Draw();
      page.Insert(std::make_unique<PushButton>(16, 7, 8, 1, "OK", cmd::kOk));
      page.SetHintBar(std::make_unique<HintBar>(
          ui, NewHint("Enter - potwierdź"_cp, key::kEnter, cmd::kOk,
                      NewHint("Esc - zrezygnuj"_cp, key::kEsc, cmd::kCancel))));
      result = page.Run();
    }
  }
  // Any result but OK restores the text as it was before the box, undoing even a cut or trim the
  // field made on construction.
  if (result != cmd::kOk) {
    *value = before;
    result = cmd::kCancel;
  }
  // The width is reset whatever the outcome.
  ui.ResetInputBoxWidth();
  if (RunObserver* observer = ui.observer()) {
    // A masked answer reaches the observer as stars of the same length.
    Text given = masked ? Text(value->size(), '*') : *value;
    observer->Box(Text(), text,
                  "\"" + given + "\" (" + (result == cmd::kOk ? "Enter" : "Esc") + ")");
  }
  return result;
}

}  // namespace qz
