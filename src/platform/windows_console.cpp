/*
 * Runs the program's screen in its own Windows console screen buffer. It keeps the user's buffer,
 * input mode and title in a process-wide Saved record, so that the console comes back on Restore,
 * on console close events and on crashes. Frame copies the rows of screen_ that changed, then the
 * cursor and the title. Present limits frames in time, and Pump turns console records into the
 * input queue while also tracking the window's size. CheckSize decides whether the window can show
 * 80 x 25, and any change there makes the next Frame redraw.
 */
#include "platform/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/windows_text.h"
#include "text/cp852.h"

namespace qz {

namespace {

// Frames while busy are limited to one per this many milliseconds.
constexpr uint64_t kFrameIntervalMs = 20;
// The window's size is read at most this often outside size events (a
// conhost window resized within its buffer sends none).
constexpr uint64_t kSizeCheckMs = 250;
// Most input records kept waiting; beyond it a flood of input is dropped.
constexpr std::size_t kMaxQueued = 1024;
// Longest clipboard text taken.
constexpr std::size_t kMaxClipboard = 64 * 1024;

// Shown at the top-left of the visible window while it is too small, cut to the window's width.
constexpr wchar_t kEnlargeRequest[] = L"Powi\u0119ksz okno konsoli do 80 x 25";

// Without ENABLE_PROCESSED_INPUT, Ctrl+C typed in the window arrives as a key record. Line and
// echo input are off. ENABLE_EXTENDED_FLAGS without the quick-edit flag turns mouse selection off,
// so mouse records reach the program.
constexpr DWORD kInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT;

// What a console event handler needs to give the console back, filled
// before the handler is installed.
struct Saved {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE user_buffer = INVALID_HANDLE_VALUE;
  DWORD input_mode = 0;
  // Set only after GetConsoleMode succeeded, so GiveBack never writes a mode it did not read.
  bool have_input_mode = false;
  std::wstring title;
  // The first GiveBack sets this and later ones return at once. The handler, the crash filter and
  // Restore may all reach GiveBack, the first of them on a thread of its own.
  std::atomic<bool> given_back{false};
};

// The one process-wide pointer of the console: a console event handler and
// an unhandled-exception filter cannot be handed the console, so they find
// what to restore here. Set while a console is open, null otherwise.
std::atomic<Saved*> g_saved{nullptr};

// Makes the user's buffer active again, then restores the input mode and the title; it does its
// work at most once per Saved.
void GiveBack(Saved& s) {
  if (s.given_back.exchange(true)) return;
  ::SetConsoleActiveScreenBuffer(s.user_buffer);
  if (s.have_input_mode) ::SetConsoleMode(s.in, s.input_mode);
  ::SetConsoleTitleW(s.title.c_str());
}

// Ctrl+C sent from outside, Ctrl+Break, closing the window, logging off,
// shutting down: the console goes back, then the system ends the process.
BOOL WINAPI OnConsoleEvent(DWORD) {
  // Returning FALSE passes the event on to the next handler, so the process still ends after the
  // console is given back.
  if (Saved* s = g_saved.load()) GiveBack(*s);
  return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  if (Saved* s = g_saved.load()) GiveBack(*s);
  // The crash goes on to the usual handling once the console is back.
  return EXCEPTION_CONTINUE_SEARCH;
}

// kHalf fills 50 percent of the cell and every other shape fills 20; visibility is set apart from
// this.
WORD CursorPercent(CursorShape shape) { return shape == CursorShape::kHalf ? 50 : 20; }

}  // namespace

// Handles of the open console: the input handle is also stored in saved.in, and buffer is the
// program's own screen buffer.
struct WindowsConsole::Os {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE buffer = INVALID_HANDLE_VALUE;
  Saved saved;
  LPTOP_LEVEL_EXCEPTION_FILTER old_filter = nullptr;
  bool handler_installed = false;
};

// On every failure, Open closes the handles it opened so far, sets *error and returns null.
std::unique_ptr<WindowsConsole> WindowsConsole::Open(Clock& clock, std::string* error) {
  auto os = std::make_unique<Os>();
  // The console itself, even when standard input or output is redirected.
  os->in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  // At this point CONOUT$ is the buffer the user sees; it becomes active again in GiveBack.
  os->saved.user_buffer = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr);
  DWORD mode = 0;
  // GetConsoleMode fails when the handle is not a console input, which is how a process without a
  // console is told apart.
  if (os->in == INVALID_HANDLE_VALUE || os->saved.user_buffer == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(os->in, &mode)) {
    if (os->in != INVALID_HANDLE_VALUE) ::CloseHandle(os->in);
    if (os->saved.user_buffer != INVALID_HANDLE_VALUE) ::CloseHandle(os->saved.user_buffer);
    *error = "Program działa tylko w oknie konsoli: proces nie ma konsoli.";
    return nullptr;
  }
  // Only one console may be open, since g_saved points to a single Saved.
  if (g_saved.load() != nullptr) {
    ::CloseHandle(os->in);
    ::CloseHandle(os->saved.user_buffer);
    *error = "Konsola jest już używana przez program.";
    return nullptr;
  }
  os->saved.in = os->in;
  os->saved.input_mode = mode;
  os->saved.have_input_mode = true;
  std::wstring title(1024, L'\0');
  DWORD n = ::GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size()));
  // The count returned is capped at the buffer's size, so resize only shrinks; a count of 0 leaves
  // an empty title.
  title.resize(std::min<std::size_t>(n, title.size()));
  os->saved.title = title;

  // Drawing goes to a separate buffer, so the user's buffer keeps its contents until it is made
  // active again.
  os->buffer = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (os->buffer == INVALID_HANDLE_VALUE) {
    ::CloseHandle(os->in);
    ::CloseHandle(os->saved.user_buffer);
    *error = "Nie można utworzyć bufora ekranu konsoli.";
    return nullptr;
  }
  // Stored before the handler and the filter are installed, so neither can run without finding it.
  g_saved.store(&os->saved);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // The previous filter is put back in Restore.
  os->old_filter = ::SetUnhandledExceptionFilter(OnCrash);
  os->handler_installed = true;
  ::SetConsoleActiveScreenBuffer(os->buffer);
  ::SetConsoleMode(os->in, kInputMode);

  std::unique_ptr<WindowsConsole> console(new WindowsConsole(clock, std::move(os)));
  // The size is read after fitting, so window_cols_ and window_rows_ start from the fitted window.
  console->FitWindow();
  console->CheckSize();
  return console;
}

WindowsConsole::WindowsConsole(Clock& clock, std::unique_ptr<Os> os)
    : clock_(clock), os_(std::move(os)) {}

WindowsConsole::~WindowsConsole() { Restore(); }

// The order matters. The last Frame runs while still active, then active_ goes false so that later
// calls do nothing. Only then are the console given back, the handlers removed and g_saved
// cleared.
void WindowsConsole::Restore() {
  if (!active_) return;
  Frame();
  active_ = false;
  GiveBack(os_->saved);
  if (os_->handler_installed) {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    ::SetUnhandledExceptionFilter(os_->old_filter);
    os_->handler_installed = false;
  }
  g_saved.store(nullptr);
  ::CloseHandle(os_->buffer);
  // The lines given to PrintLine go into the user's buffer after it is active again, so they stay
  // visible once the program ends.
  for (const Text& line : printed_) {
    std::wstring w = Cp852ToWide(line) + L"\r\n";
    DWORD written = 0;
    ::WriteConsoleW(os_->saved.user_buffer, w.c_str(), static_cast<DWORD>(w.size()), &written,
                    nullptr);
  }
  ::CloseHandle(os_->saved.user_buffer);
  ::CloseHandle(os_->in);
}

void WindowsConsole::FitWindow() {
  HANDLE b = os_->buffer;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Without buffer info the window is left as it is.
  if (!::GetConsoleScreenBufferInfo(b, &info)) return;
  const SMALL_RECT screen_rect{0, 0, Screen::kCols - 1, Screen::kRows - 1};
  // The window never exceeds the buffer: shrink the window before the
  // buffer, grow the buffer before the window.
  ::SetConsoleWindowInfo(b, TRUE, &screen_rect);
  ::SetConsoleScreenBufferSize(b, COORD{Screen::kCols, Screen::kRows});
  ::SetConsoleWindowInfo(b, TRUE, &screen_rect);
  if (::GetConsoleScreenBufferInfo(b, &info) &&
      (info.dwSize.X < Screen::kCols || info.dwSize.Y < Screen::kRows)) {
    // A host that keeps its window size (Windows Terminal) gets a buffer of
    // at least the screen's size; the screen goes at its top-left.
    ::SetConsoleScreenBufferSize(b, COORD{std::max<SHORT>(info.dwSize.X, Screen::kCols),
                                          std::max<SHORT>(info.dwSize.Y, Screen::kRows)});
  }
}

// The time is recorded even when the info cannot be read, so the next check waits the full
// interval. Too small means a window or a buffer under 80 x 25. For example, an 80 x 25 window
// over a 120 x 30 buffer fits, while a 70-column window does not.
void WindowsConsole::CheckSize() {
  last_size_check_ms_ = clock_.MonotonicMs();
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(os_->buffer, &info)) return;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const bool small = cols < Screen::kCols || rows < Screen::kRows ||
                     info.dwSize.X < Screen::kCols || info.dwSize.Y < Screen::kRows;
  // An unchanged size keeps what is shown, so a periodic check does not force a redraw.
  if (cols == window_cols_ && rows == window_rows_ && small == too_small_) return;
  window_cols_ = cols;
  window_rows_ = rows;
  too_small_ = small;
  request_shown_ = false;
  shown_valid_ = false;
  // -1 matches no real shape or position, so the next Frame sends both again.
  cursor_col_ = cursor_row_ = cursor_shape_ = -1;
  if (!small && (info.srWindow.Left != 0 || info.srWindow.Top != 0)) {
    // Show the top-left corner, where the screen is.
    SMALL_RECT at{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    ::SetConsoleWindowInfo(os_->buffer, TRUE, &at);
  }
}

void WindowsConsole::Frame() {
  if (!active_) return;
  // Set on the request path too, so Present limits those frames as well.
  last_frame_ms_ = clock_.MonotonicMs();
  HANDLE b = os_->buffer;
  if (too_small_) {
    // The request is drawn once after each change of size; later frames send nothing while the
    // window is small.
    if (request_shown_) return;
    request_shown_ = true;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(b, &info)) return;
    DWORD done = 0;
    // The whole buffer is blanked, not only the visible window.
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    ::FillConsoleOutputCharacterW(b, L' ', cells, COORD{0, 0}, &done);
    ::FillConsoleOutputAttribute(b, 0x07, cells, COORD{0, 0}, &done);
    const COORD at{info.srWindow.Left, info.srWindow.Top};
    // Cut to the window's width but at least one character: a 20-column window shows the first 20
    // characters.
    const DWORD length = std::min<DWORD>(static_cast<DWORD>(wcslen(kEnlargeRequest)),
                                         static_cast<DWORD>(std::max(window_cols_, 1)));
    ::WriteConsoleOutputCharacterW(b, kEnlargeRequest, length, at, &done);
    // The cursor is hidden here; cursor_shape_ was reset in CheckSize, so the shape is sent again
    // once the window fits.
    CONSOLE_CURSOR_INFO hidden{20, FALSE};
    ::SetConsoleCursorInfo(b, &hidden);
    return;
  }

  // The screen's generation lets a frame skip the row comparison when nothing was drawn since the
  // last frame.
  if (!shown_valid_ || screen_.generation() != shown_generation_) {
    // Rows that changed, written in runs of neighbouring rows.
    std::array<CHAR_INFO, Screen::kCols * Screen::kRows> out;
    int row = 1;
    while (row <= Screen::kRows) {
      // While shown_ is invalid every row differs, so one write covers rows 1 to 25.
      auto differs = [&](int r) {
        if (!shown_valid_) return true;
        for (int c = 1; c <= Screen::kCols; ++c) {
          if (screen_.At(c, r) != shown_[(r - 1) * Screen::kCols + c - 1]) return true;
        }
        return false;
      };
      if (!differs(row)) {
        ++row;
        continue;
      }
      // The run grows while the next row differs. With rows 3, 4, 5 and 7 changed, there are two
      // writes: rows 3 to 5, then row 7.
      int last = row;
      while (last < Screen::kRows && differs(last + 1)) ++last;
      for (int r = row; r <= last; ++r) {
        for (int c = 1; c <= Screen::kCols; ++c) {
          const Cell& cell = screen_.At(c, r);
          const std::size_t i = static_cast<std::size_t>((r - 1) * Screen::kCols + c - 1);
          shown_[i] = cell;
          // The CP852 byte becomes its UTF-16 glyph, and a byte without one shows as a space.
          out[i].Char.UnicodeChar = static_cast<WCHAR>(Cp852Glyph(cell.ch) == 0 ? U' ' : Cp852Glyph(cell.ch));
          // The PC attribute goes out unchanged, since console attributes use the same bits for
          // blue, green, red and intensity in both nibbles.
          out[i].Attributes = cell.attr;
        }
      }
      // The source block starts at the run's first row in out; the target rectangle uses 0-based,
      // inclusive corners.
      SMALL_RECT rect{0, static_cast<SHORT>(row - 1), Screen::kCols - 1, static_cast<SHORT>(last - 1)};
      ::WriteConsoleOutputW(b, out.data() + (row - 1) * Screen::kCols,
                            COORD{Screen::kCols, static_cast<SHORT>(last - row + 1)}, COORD{0, 0},
                            &rect);
      row = last + 1;
    }
    shown_valid_ = true;
    shown_generation_ = screen_.generation();
  }

  const int shape = static_cast<int>(screen_.cursor_shape());
  // Cursor shape, position and title are each sent only when they differ from what was sent last.
  if (shape != cursor_shape_) {
    cursor_shape_ = shape;
    CONSOLE_CURSOR_INFO ci{CursorPercent(screen_.cursor_shape()),
                           screen_.cursor_shape() != CursorShape::kHidden};
    ::SetConsoleCursorInfo(b, &ci);
  }
  if (screen_.cursor_col() != cursor_col_ || screen_.cursor_row() != cursor_row_) {
    cursor_col_ = screen_.cursor_col();
    cursor_row_ = screen_.cursor_row();
    ::SetConsoleCursorPosition(b, COORD{static_cast<SHORT>(cursor_col_ - 1),
                                        static_cast<SHORT>(cursor_row_ - 1)});
  }
  if (!title_set_ || screen_.title() != title_) {
    title_ = screen_.title();
    title_set_ = true;
    ::SetConsoleTitleW(Cp852ToWide(title_).c_str());
  }
}

void WindowsConsole::Pump() {
  if (!active_) return;
  DWORD count = 0;
  const bool input = ::GetNumberOfConsoleInputEvents(os_->in, &count) && count > 0;
  // Keys are taken only for a window that shows the screen: the size is
  // read afresh whenever input came.
  if (input || clock_.MonotonicMs() - last_size_check_ms_ >= kSizeCheckMs) CheckSize();
  // Records are read 64 at a time until the console reports none left.
  while (::GetNumberOfConsoleInputEvents(os_->in, &count) && count > 0) {
    INPUT_RECORD records[64];
    DWORD got = 0;
    if (!::ReadConsoleInputW(os_->in, records, std::min<DWORD>(count, 64), &got) || got == 0) break;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        ConsoleKeyEvent e;
        e.key_down = k.bKeyDown != 0;
        e.repeat = k.wRepeatCount;
        e.virtual_key = k.wVirtualKeyCode;
        e.scan_code = k.wVirtualScanCode;
        e.unicode_char = static_cast<char16_t>(k.uChar.UnicodeChar);
        e.control_keys = k.dwControlKeyState;
        std::vector<KeyStroke> strokes;
        TranslateConsoleKey(e, &strokes);
        for (const KeyStroke& s : strokes) {
          // Once kMaxQueued records wait, further strokes are dropped.
          if (queue_.size() >= kMaxQueued) break;
          InputRecord rec;
          rec.key = s;
          queue_.push_back(rec);
        }
      } else if (r.EventType == MOUSE_EVENT) {
        const MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
        ConsoleMouseEvent e;
        e.column = m.dwMousePosition.X;
        e.row = m.dwMousePosition.Y;
        e.buttons = m.dwButtonState;
        e.control_keys = m.dwControlKeyState;
        e.flags = m.dwEventFlags;
        InputRecord rec;
        rec.kind = InputRecord::Kind::kMouse;
        // Only mouse records that Translate accepts are queued, under the same limit as keys.
        if (mouse_.Translate(e, &rec.mouse) && queue_.size() < kMaxQueued) queue_.push_back(rec);
      } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        // A buffer size event is answered at once, not at the next periodic check.
        CheckSize();
      }
    }
  }
}

// The console is read only when nothing can be delivered yet, so queued records go first.
bool WindowsConsole::ReadInput(InputRecord* out) {
  if (!Deliverable()) Pump();
  if (!Deliverable()) return false;
  *out = queue_.front();
  queue_.pop_front();
  return true;
}

bool WindowsConsole::InputPending() {
  if (!Deliverable()) Pump();
  return Deliverable();
}

// A negative ms waits without limit. The screen is drawn before waiting, and the wait runs in
// slices so that the size is still checked while no input comes.
void WindowsConsole::WaitForInput(int ms) {
  if (!active_) return;
  Pump();
  Frame();
  const uint64_t start = clock_.MonotonicMs();
  while (!Deliverable()) {
    const uint64_t elapsed = clock_.MonotonicMs() - start;
    if (ms >= 0 && elapsed >= static_cast<uint64_t>(ms)) return;
    DWORD slice = static_cast<DWORD>(kSizeCheckMs);
    // A slice is at most kSizeCheckMs and no longer than the time left: with ms = 600 and 500 ms
    // gone, it is 100.
    if (ms >= 0) slice = std::min<DWORD>(slice, static_cast<DWORD>(ms - static_cast<int>(elapsed)));
    ::WaitForSingleObject(os_->in, slice);
    const bool was_small = too_small_;
    Pump();
    // A change of size while waiting is drawn at once, since no Present comes from the caller
    // meanwhile.
    if (was_small != too_small_ || !shown_valid_) Frame();
  }
}

// At most one frame per kFrameIntervalMs; calls in between return without drawing, and the size is
// checked at most every kSizeCheckMs.
void WindowsConsole::Present() {
  if (!active_) return;
  const uint64_t now = clock_.MonotonicMs();
  if (now - last_frame_ms_ < kFrameIntervalMs) return;
  if (now - last_size_check_ms_ >= kSizeCheckMs) CheckSize();
  Frame();
}

void WindowsConsole::Beep(int frequency, int ms) {
  // The frequency is clamped into that range: 20 Hz plays at 37 Hz.
  if (!active_ || ms <= 0) return;
  // The system's tone generator takes 37 to 32767 Hz.
  ::Beep(static_cast<DWORD>(std::clamp(frequency, 37, 32767)), static_cast<DWORD>(ms));
}

namespace {

// The clipboard may be held by another program for a moment.
bool OpenClipboardRetrying() {
  // Up to 10 tries, 10 ms apart.
  for (int i = 0; i < 10; ++i) {
    if (::OpenClipboard(nullptr)) return true;
    ::Sleep(10);
  }
  return false;
}

}  // namespace

void WindowsConsole::SetClipboard(const Text& text) {
  // The text is kept so that Clipboard can return it when the system clipboard cannot be opened or
  // holds no text.
  clipboard_ = text;
  std::wstring w = Cp852ToWide(text);
  if (!OpenClipboardRetrying()) return;
  ::EmptyClipboard();
  // Room for the terminating null as well. After a successful SetClipboardData the system owns the
  // block, so it is freed only when that call fails.
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
  if (mem != nullptr) {
    if (void* p = ::GlobalLock(mem)) {
      std::memcpy(p, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
      ::GlobalUnlock(mem);
      if (::SetClipboardData(CF_UNICODETEXT, mem) == nullptr) ::GlobalFree(mem);
    } else {
      ::GlobalFree(mem);
    }
  }
  ::CloseClipboard();
}

// Returns the system clipboard's Unicode text, or else the text last set here.
Text WindowsConsole::Clipboard() {
  if (!OpenClipboardRetrying()) return clipboard_;
  Text out = clipboard_;
  if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(data))) {
      // Reading stops at the block's end, at 64 K characters or at the first null, whichever comes
      // first.
      const std::size_t limit = std::min(::GlobalSize(data) / sizeof(wchar_t), kMaxClipboard);
      std::size_t n = 0;
      while (n < limit && p[n] != L'\0') ++n;
      out = WideToCp852(std::wstring_view(p, n));
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return out;
}

void WindowsConsole::PrintLine(const Text& line) {
  // Kept for Restore, which writes it to the user's buffer, and shown on the screen meanwhile.
  printed_.push_back(line);
  screen_.WriteLine(line, 0x07);
}

}  // namespace qz
