#ifndef QZ_PLATFORM_WINDOWS_CONSOLE_H_
#define QZ_PLATFORM_WINDOWS_CONSOLE_H_

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/windows_input.h"

namespace qz {

/// The console on Windows (conhost, Windows Terminal, wine). While open the
/// program draws on a screen buffer of its own, made active in place of the
/// user's, 80 x 25 where the host allows it; a host that keeps a larger
/// window shows the screen in its top-left corner, and a window smaller than
/// 80 x 25 shows a request to enlarge it (keys typed meanwhile wait).
/// Changed rows are written with `WriteConsoleOutputW` in UTF-16, the
/// attributes as they are (the console's colours are the PC's). Input comes
/// as console records: keys and mouse presses, with QuickEdit off so that
/// the mouse reaches the program; Ctrl+C is a key, as on a terminal. The
/// user's screen buffer, input mode and title come back on every way out:
/// `Restore` (also from the destructor), Ctrl+Break, closing the window,
/// logging off, and a crash.
class WindowsConsole : public Console {
 public:
  /// Takes over the console of the process. Returns null and a message
  /// (UTF-8, for the user) when the process has no console.
  static std::unique_ptr<WindowsConsole> Open(Clock& clock, std::string* error);

  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  /// Shows the last frame, then gives the console back as it was: the
  /// user's screen buffer, input mode and title. Lines written by
  /// `PrintLine` are written again on the user's screen. Safe to call more
  /// than once.
  void Restore();

  Screen& screen() override { return screen_; }
  bool ReadInput(InputRecord* out) override;
  bool InputPending() override;
  void WaitForInput(int ms) override;
  void Present() override;
  /// A tone of the frequency and length asked for.
  void Beep(int frequency, int ms) override;
  /// The system clipboard, as Unicode text.
  void SetClipboard(const Text& text) override;
  Text Clipboard() override;
  void PrintLine(const Text& line) override;

  /// True while the window is too small and the enlarge request shows.
  bool too_small() const { return too_small_; }

 private:
  struct Os;

  WindowsConsole(Clock& clock, std::unique_ptr<Os> os);
  /// Reads what the console holds without waiting.
  void Pump();
  /// Reads the window's size; a change redraws everything.
  void CheckSize();
  /// Sets the buffer and window to 80 x 25 as far as the host allows.
  void FitWindow();
  void Frame();
  bool Deliverable() const { return !queue_.empty() && !too_small_; }

  Clock& clock_;
  std::unique_ptr<Os> os_;
  Screen screen_;
  std::deque<InputRecord> queue_;
  ConsoleMouseTranslator mouse_;
  Text clipboard_;
  std::vector<Text> printed_;
  bool active_ = true;

  // What the console shows.
  std::array<Cell, Screen::kCols * Screen::kRows> shown_{};
  bool shown_valid_ = false;
  uint64_t shown_generation_ = 0;
  int cursor_col_ = -1, cursor_row_ = -1;
  int cursor_shape_ = -1;
  Text title_;
  bool title_set_ = false;
  bool too_small_ = false;
  bool request_shown_ = false;
  int window_cols_ = 0, window_rows_ = 0;
  uint64_t last_frame_ms_ = 0;
  uint64_t last_size_check_ms_ = 0;
};

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_CONSOLE_H_
