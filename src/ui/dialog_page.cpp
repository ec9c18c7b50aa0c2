/*
 * Runs a modal dialog page: a framed window that owns a list of controls numbered from 1, one of
 * which has the focus. Run hands each event first to the focused control's Edit, which may consume
 * it, then to HandleEvent. HandleEvent moves the focus, turns hot letters and mouse buttons into
 * commands, and calls EndModal on yes, no, ok or cancel. Without a window, Run returns cancel at
 * once. Done closes the hint bar, the controls and the window, and the destructor runs it again.
 */
#include "ui/dialog_page.h"

#include "platform/keys.h"
#include "text/polish.h"
#include "ui/commands.h"
#include "ui/push_button.h"
#include "ui/ui.h"

namespace qz {

namespace {

// Only these four commands end the page. Any other command, such as a wizard's own, leaves Run
// looping.
bool ClosesPage(uint16_t command) {
  return command == cmd::kYes || command == cmd::kNo || command == cmd::kOk ||
         command == cmd::kCancel;
}

}  // namespace

DialogPage::DialogPage(Ui& ui, int x, int y, int width, int height, const Text& title)
    : ui_(ui) {
  const ColourSet& c = ui.colours();
  // Width and height include both frame lines, so the far corner is at x + width - 1, y + height -
  // 1.
  window_ = ui.OpenBox(title, c[slot::kTitle], c[slot::kFrame], c[slot::kWindowText], true, x, y, x + width - 1, y + height - 1);
}

DialogPage::~DialogPage() { Done(); }

std::unique_ptr<DialogPage> DialogPage::Init(Ui& ui, int x, int y, int width, int height,
                                             const Text& title) {
  auto page = std::make_unique<DialogPage>(ui, x, y, width, height, title);
  // A page that reports not ok is dropped, and the caller gets null.
  if (!page->ok()) return nullptr;
  return page;
}

PageControl* DialogPage::Insert(std::unique_ptr<PageControl> control) {
  if (control == nullptr) return nullptr;
  PageControl* raw = control.get();
  raw->set_owner(this);
  controls_.push_back(std::move(control));
  // Records the 1-based number of the first push button. Hot-letter search starts there and skips
  // any later control that is not a button.
  if (raw->kind() == PageControl::kPushButton && first_button_ == 0) first_button_ = count();
  raw->Draw();
  return raw;
}

void DialogPage::SetFocus(int n) {
  // Numbers outside 1..count() leave the focus unchanged.
  if (n >= 1 && n <= count()) focus_ = n;
}

PageControl* DialogPage::control(int n) const {
  if (n < 1 || n > count()) return nullptr;
  return controls_[static_cast<std::size_t>(n - 1)].get();
}

uint16_t DialogPage::Run() {
  if (window_ == nullptr) return cmd::kCancel;
  // Cleared so that a page which has ended can be run again. The focus is kept between runs.
  ended_ = false;
  UiEvent event;
  do {
    ui_.SetCurrentWindow(window_);
    if (count() > 0) {
      // The focused control reads the event itself. HandleEvent sees whatever the control passes
      // on or leaves behind.
      control(focus_)->Edit(&event);
    } else {
      ui_.GetEvent(&event);
    }
    HandleEvent(&event);
  } while (!ended_);
  // Returns the command of the event that ended the loop, or kNone when that event is not a
  // command.
  return event.what == UiEvent::kCommand ? event.command : cmd::kNone;
}

void DialogPage::HandleEvent(UiEvent* event) {
  if (event->what == UiEvent::kKey) {
    uint16_t code = event->key_code;
    if (code == key::kEsc) {
      MakeCommand(event, cmd::kCancel);
    } else if (count() > 1 && (code == key::kUp || code == key::kShiftTab || code == key::kLeft)) {
      // Focus wraps from 1 to count() and back. Enter moves forward like Tab. With one control,
      // these keys fall through to the hot-letter check.
      focus_ = focus_ > 1 ? focus_ - 1 : count();
      ClearEvent(event);
    } else if (count() > 1 && (code == key::kDown || code == key::kTab || code == key::kRight ||
                               code == key::kEnter)) {
      focus_ = focus_ < count() ? focus_ + 1 : 1;
      ClearEvent(event);
    } else if (event->extended == 0 && first_button_ != 0) {
      uint8_t typed = UpCaseKey(event->ch);
      for (int n = first_button_; n <= count(); ++n) {
        PageControl* c = control(n);
        if (c->kind() != PageControl::kPushButton) continue;
        auto* button = static_cast<PushButton*>(c);
        if (button->hot_letter() != 0 && UpCaseKey(button->hot_letter()) == typed) {
          focus_ = n;
          MakeCommand(event, button->command());
          break;
        }
      }
    }
  } else if (event->what == UiEvent::kMouse) {
    if (event->buttons == 1) {
      // These are the press coordinates inside the window: the column minus inner_x1 plus 1, and
      // the same for the row.
      int col = PressColumn(*event);
      int row = PressRow(*event);
      const Window* w = window_;
      // A press outside the window is left as it is.
      bool inside = w != nullptr && event->column >= w->x1() && event->column <= w->x2() &&
                    event->row >= w->y1() && event->row <= w->y2();
      if (inside) {
        for (int n = 1; n <= count(); ++n) {
          if (control(n)->Contains(col, row) || control(n)->LabelContains(col, row)) {
            focus_ = n;
            break;
          }
        }
        // A left press inside the window is consumed even when it hits no control.
        ClearEvent(event);
      }
    } else if (event->buttons == 2) {
      // A right press cancels and a press of both buttons confirms, wherever it lands.
      MakeCommand(event, cmd::kCancel);
    } else if (event->buttons == 3) {
      MakeCommand(event, cmd::kOk);
    }
  }
  // A command made here, or passed through by the control, ends the page when it is one of the
  // four closing commands.
  if (event->what == UiEvent::kCommand && ClosesPage(event->command)) EndModal();
}

void DialogPage::Done() {
  if (hint_bar_ != nullptr) {
    hint_bar_->Close();
    hint_bar_.reset();
  }
  // Controls are finished last-inserted first and are freed in the same order, all before the
  // window closes.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) (*it)->Done();
  while (!controls_.empty()) controls_.pop_back();
  if (window_ != nullptr) {
    // Nulled so that the destructor's second Done does not close the window again.
    ui_.CloseBox(window_);
    window_ = nullptr;
  }
}

void DialogPage::SetHintBar(std::unique_ptr<HintBar> bar) {
  // The old bar is closed before the new one replaces it.
  if (hint_bar_ != nullptr) hint_bar_->Close();
  hint_bar_ = std::move(bar);
}

void DialogPage::WriteAt(uint8_t attr, int x, int y, TextView text) {
  if (window_ != nullptr) ui_.WriteIn(window_, attr, x, y, text);
}

int DialogPage::PressColumn(const UiEvent& event) const {
  return window_ == nullptr ? event.column : event.column - window_->inner_x1() + 1;
}

int DialogPage::PressRow(const UiEvent& event) const {
  return window_ == nullptr ? event.row : event.row - window_->inner_y1() + 1;
}

}  // namespace qz
