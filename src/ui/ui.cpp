/*
 * Holds the screen-level state the dialogs share: the colour set, a stack of windows whose top is
 * the current one, and the text window. It turns console records into UiEvents. Records taken
 * ahead are kept in held_, and NextRecord hands them out before reading the console. GetEvent
 * waits in short steps so RunClock can redraw the clock. It tells the observer before the first
 * wait, and maps keys and clicks to commands through the hint bar when one is set.
 */
#include "ui/ui.h"

#include <algorithm>
#include <cstdio>

#include "platform/keys.h"
#include "text/cp852.h"
#include "ui/hint_bar.h"
#include "ui/progress_log.h"

namespace qz {

namespace {

constexpr int kClockCol = 73;
constexpr int kClockRow = 1;
constexpr uint8_t kClockAttr = 0x0F;
// GetEvent sleeps at most this long between polls, so the clock can update about once a second
// while no input comes.
constexpr int kIdleWaitMs = 64;

// Alt+letter keys that type the Polish letters: small and capital.
struct AltLetter {
  uint16_t key_code;
  uint8_t small;
  uint8_t capital;
};
// The table is searched only for key codes whose low byte is zero; a match gives a character
// instead of an extended key.
constexpr AltLetter kAltLetters[] = {
    {0x1E00, 0xA5, 0xA4}, {0x2E00, 0x86, 0x8F}, {0x1200, 0xA9, 0xA8}, {0x2600, 0x88, 0x9D},
    {0x3100, 0xE4, 0xE3}, {0x1800, 0xA2, 0xE0}, {0x1F00, 0x98, 0x97}, {0x2C00, 0xBE, 0xBD},
    {0x2D00, 0xAB, 0x8D}, {0x1900, 0x15, 0x15},
};

// Shift states that give the capital letter: Alt + Shift with Num Lock on,
// and Alt with Caps Lock and Num Lock on.
constexpr uint8_t kAltShiftNum = 0x2B;
constexpr uint8_t kAltCapsNum = 0x68;
// Shift+Ins is paste only with Num Lock on (Shift + Num Lock exactly).
constexpr uint8_t kShiftNum = 0x23;

}  // namespace

// Fills the colour pairs so they match the default colours_ before any file is loaded.
Ui::Ui(Platform& platform) : platform_(platform) { FillColourPairs(); }

Ui::~Ui() = default;

void Ui::FillColourPairs() {
  label_pair_ = ColourPair{colours_[slot::kText], colours_[slot::kFocusedText]};
  input_pair_ = ColourPair{colours_[slot::kInput], colours_[slot::kFocused]};
}

void Ui::LoadColours(const Text& program_dir, ProgressLog& log) {
  const ColourSet defaults;
  // Defaults come first, so a missing, short or failed file leaves the default colours in place.
  colours_ = defaults;
  std::unique_ptr<File> file;
  if (platform_.fs.Open(program_dir + "kolory.qz"_cp, Access::kRead, Sharing::kDenyNone, &file) ==
      dos::kOk) {
    ColourSet loaded;
    std::size_t got = 0;
    int err = file->Read(loaded.attr.data(), loaded.attr.size(), &got);
    file->Close();
    bool first_four_zero =
        loaded[0] == 0 && loaded[1] == 0 && loaded[2] == 0 && loaded[3] == 0;
    // A loaded set is used only when the read succeeded, filled the whole set, and its first four
    // entries are not all zero.
    if (err == dos::kOk && got == loaded.attr.size() && !first_four_zero) colours_ = loaded;
  }
  FillColourPairs();
  // Pairs and the log's normal colour follow the colours chosen here.
  log.SetNormalColour(colours_[slot::kText]);
}

void Ui::WriteAt(uint8_t attr, int x, int y, TextView text) {
  WriteIn(current_, attr, x, y, text);
}

void Ui::WriteTextAt(int x, int y, TextView text) {
  if (current_ != nullptr) {
    current_->WriteAt(screen(), x, y, text, 0, true);
  } else {
    // With no window, only the characters change and the attributes already on screen stay.
    screen().WriteKeepAttr(x, y, text);
  }
  CursorHidden();
}

void Ui::WriteIn(const Window* window, uint8_t attr, int x, int y, TextView text) {
  if (window != nullptr) {
    window->WriteAt(screen(), x, y, text, attr, false);
  } else {
    screen().Write(x, y, text, attr);
  }
  CursorHidden();
}

void Ui::PlaceCursor(const Window* window, int x, int y) {
  if (window != nullptr) {
    // Window coordinates are 1-based inside the frame: with inner_x1 10 and x 3, the cursor goes
    // to column 12.
    screen().SetCursor(window->inner_x1() + x - 1, window->inner_y1() + y - 1);
  } else {
    screen().SetCursor(x, y);
  }
}

Window* Ui::OpenBox(const Text& title, uint8_t title_attr, uint8_t frame_attr,
                    uint8_t text_attr, bool framed, int x1, int y1, int x2, int y2) {
  int min_size = framed ? 2 : 0;
  // A framed box needs x2 - x1 and y2 - y1 of at least 2; a box off the screen gets nullptr and
  // nothing is drawn.
  if (x1 < 1 || y1 < 1 || x2 > Screen::kCols || y2 > Screen::kRows || x2 - x1 < min_size ||
      y2 - y1 < min_size) {
    return nullptr;
  }
  auto window = std::make_unique<Window>(title, WindowColours{text_attr, frame_attr, title_attr},
                                         framed, x1, y1, x2, y2);
  // The area is saved before drawing so CloseBox can put it back.
  window->SaveUnder(screen());
  window->Draw(screen());
  windows_.push_back(std::move(window));
  current_ = windows_.back().get();
  CursorHidden();
  return current_;
}

void Ui::CloseBox(Window* window) {
  if (window == nullptr) return;
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const std::unique_ptr<Window>& w) { return w.get() == window; });
  // A window not in the stack is ignored.
  if (it == windows_.end()) return;
  window->RestoreUnder(screen());
  windows_.erase(it);
  // The topmost remaining window, if any, becomes current.
  current_ = windows_.empty() ? nullptr : windows_.back().get();
}

void Ui::RedrawBox(Window* window) {
  if (window != nullptr) window->Draw(screen());
}

bool Ui::NextRecord(InputRecord* record) {
  if (!held_.empty()) {
    *record = held_.front();
    held_.pop_front();
    return true;
  }
  return platform_.console.ReadInput(record);
}

void Ui::GetEvent(UiEvent* event) {
  Console& console = platform_.console;
  bool told = false;
  for (;;) {
    ClearEvent(event);
    InputRecord record;
    if (!NextRecord(&record)) {
      // BeforeWait is sent once per call, before the first wait only.
      if (!told && observer_ != nullptr) observer_->BeforeWait();
      told = true;
      console.WaitForInput(kIdleWaitMs);
      RunClock();
      continue;
    }
    if (record.kind == InputRecord::Kind::kKey) {
      uint16_t code = record.key.code;
      if (code == 0x1709) code = key::kIns;
      if (code == 0x1011 || code == key::kCtrlC) code = key::kEsc;
      // The input line that takes the paste reads the system clipboard; the
      // input lines' own clipboard (Ctrl+K, Ctrl+W) is not touched.
      if (code == key::kIns && record.key.shift == kShiftNum) code = key::kPaste;
      event->what = UiEvent::kKey;
      event->key_code = code;
      // A zero low byte marks an extended key; its character is a space unless an Alt letter
      // matches.
      if ((code & 0xFF) == 0) {
        event->ch = ' ';
        event->extended = 1;
        for (const AltLetter& alt : kAltLetters) {
          if (alt.key_code != code) continue;
          bool capital = record.key.shift == kAltShiftNum || record.key.shift == kAltCapsNum;
          event->ch = capital ? alt.capital : alt.small;
          event->extended = 0;
        }
      } else {
        event->ch = static_cast<uint8_t>(code & 0xFF);
        event->extended = 0;
      }
    } else {
      // Records with no button held are skipped without ending the loop.
      if (record.mouse.buttons == 0) continue;
      event->what = UiEvent::kMouse;
      event->buttons = record.mouse.buttons;
      // Console positions are 0-based; events use 1-based columns and rows.
      event->column = static_cast<uint16_t>(record.mouse.column + 1);
      event->row = static_cast<uint16_t>(record.mouse.row + 1);
      if (current_ != nullptr) {
        event->window_column = static_cast<int16_t>(event->column - current_->inner_x1() + 1);
        event->window_row = static_cast<int16_t>(event->row - current_->inner_y1() + 1);
      } else {
        event->window_column = static_cast<int16_t>(event->column - text_window_[0] + 1);
        event->window_row = static_cast<int16_t>(event->row - text_window_[1] + 1);
      }
      // Drop the rest of a burst of mouse records; the first key after it
      // is kept for the next call.
      InputRecord more;
      while (NextRecord(&more)) {
        if (more.kind == InputRecord::Kind::kKey) {
          // The key goes back to the front of held_, so the next call returns it first.
          held_.push_front(more);
          break;
        }
      }
      // A click on row 1, columns 1 to 2, acts as Esc.
      if (event->row == 1 && event->column <= 2) {
        ClearEvent(event);
        event->what = UiEvent::kKey;
        event->key_code = key::kEsc;
        event->ch = 0x1B;
      }
    }
    break;
  }
  if (hint_ != nullptr) {
    uint16_t command = 0;
    // Only clicks on row 25 are looked up in the hint bar; any key is.
    if (event->what == UiEvent::kMouse && event->row == 25) {
      command = hint_->CommandAt(event->column);
    } else if (event->what == UiEvent::kKey) {
      command = hint_->CommandForKey(event->key_code);
    }
    if (command != 0) MakeCommand(event, command);
  }
}

void Ui::FlushKeys() {
  std::deque<InputRecord> kept;
  InputRecord record;
  // Drains the held records and the console alike; only mouse records survive, in their order.
  while (NextRecord(&record)) {
    if (record.kind == InputRecord::Kind::kMouse) kept.push_back(record);
  }
  held_ = std::move(kept);
}

void Ui::RunClock() {
  LocalTime now = platform_.clock.Now();
  // The clock is written only when the second changes; its 8 characters fill columns 73 to 80.
  if (now.second == clock_second_) return;
  clock_second_ = now.second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", now.hour, now.minute, now.second);
  screen().Write(kClockCol, kClockRow, buf, kClockAttr);
}

void Ui::ClearStatusRow() { screen().Write(1, 25, Text(80, ' '), colours_[slot::kText]); }

void Ui::set_clipboard(TextView text) {
  // Text longer than kClipboardMax is cut.
  clipboard_ = Text(text.substr(0, kClipboardMax));
}

void Ui::SetInputBoxWidth(int width) {
  // Widths outside 1..kInputBoxWidth-1 are ignored and the old width stays.
  if (width >= 1 && width <= kInputBoxWidth - 1) input_box_width_ = width;
}

// Sound is off only when QZSOUND is exactly "OFF".
void Ui::ReadSoundSwitch() { sound_off_ = platform_.process.GetEnv("QZSOUND") == "OFF"; }

void Ui::Beep(int frequency, int units) {
  // Each unit is 48 of the console's beep duration.
  if (!sound_off_) platform_.console.Beep(frequency, units * 48);
}

std::array<uint8_t, 4> Ui::SaveTextWindow(int x1, int y1, int x2, int y2) {
  // The old window is returned so the caller can pass it back later; the new coordinates are
  // stored as uint8_t.
  std::array<uint8_t, 4> previous = text_window_;
  text_window_ = {static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(x2),
                  static_cast<uint8_t>(y2)};
  return previous;
}

}  // namespace qz
