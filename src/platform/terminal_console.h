#ifndef QZ_PLATFORM_TERMINAL_CONSOLE_H_
#define QZ_PLATFORM_TERMINAL_CONSOLE_H_

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/terminal_input.h"
#include "platform/terminal_output.h"

namespace qz {

/// Thrown while waiting for input when the terminal is gone (its input
/// ended or hung up) or was already handed back by `Restore`: no key can
/// come any more, and waiting on would spin for ever.
class TerminalLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the console asks of a terminal beyond the common xterm core.
struct TerminalTraits {
  /// Application keypad mode: keypad + and - arrive as keys of their own.
  bool keypad_mode = true;
  /// Extended key reports, which tell Ctrl+M from Enter: xterm's
  /// modifyOtherKeys, or the kitty keyboard protocol where the terminal
  /// answers that it has it.
  bool key_reports = true;
  /// A window smaller than 80 x 25 is asked to grow (xterm's window
  /// operation "CSI 8 ; rows ; cols t").
  bool resize_request = true;
  /// Mouse reports.
  bool mouse = true;

  /// The traits for a `TERM` value, inside GNU screen or not: the Linux
  /// console gets no keypad mode, key reports or resizing, GNU screen no
  /// mouse.
  static TerminalTraits ForTerminal(std::string_view term, bool gnu_screen);
};

/// The console on a POSIX terminal (xterm, VTE, tmux, GNU screen, the Linux
/// console). While open the terminal is in raw mode on its alternate screen,
/// with bracketed paste, mouse reporting, application keypad mode and
/// extended key reports on (as far as its `TerminalTraits` allow); the
/// program's screen is drawn at its top-left corner. A window smaller than
/// 80 x 25 is asked to grow; where it does not, the terminal shows a request
/// to enlarge it, and keys typed while that shows are dropped. `Restore`
/// gives the terminal back as it was; it runs from the destructor as well,
/// and a SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGABRT restores the terminal
/// before the signal ends the process.
class TerminalConsole : public Console {
 public:
  /// How long a too-small window is given to grow at start, at most, and
  /// after the terminal has answered the query sent behind the request.
  static constexpr uint64_t kResizeWaitMs = 1000;
  static constexpr uint64_t kResizeAfterAnswerMs = 250;
  /// How long `Restore` waits for the answers to the start's queries.
  static constexpr uint64_t kAnswerWaitAtExitMs = 200;

  /// Takes over the terminal of standard input and output, with the traits
  /// of `TERM` and of GNU screen where the program runs inside it. Returns
  /// null and a message (UTF-8, for the user) when either is not a terminal.
  static std::unique_ptr<TerminalConsole> Open(Clock& clock, std::string* error);
  /// The same on the given descriptors (tests open a pseudo-terminal).
  static std::unique_ptr<TerminalConsole> OpenOn(Clock& clock, int in_fd, int out_fd,
                                                 std::string* error,
                                                 const TerminalTraits& traits = {});

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  /// Sends what is left of the screen, then puts the terminal back as it
  /// was: keyboard modes, mouse and paste off, the alternate screen blanked
  /// and left, the cursor, the window's size if it was grown for the program
  /// (and not resized since), saved terminal settings and signal handlers.
  /// Lines written by `PrintLine` are printed again on the normal screen, so
  /// that they stay readable. Safe to call more than once.
  void Restore();

  Screen& screen() override { return screen_; }
  bool ReadInput(InputRecord* out) override;
  bool InputPending() override;
  void WaitForInput(int ms) override;
  void Present() override;
  /// Rings the terminal's bell (the tone's pitch and length cannot be had).
  void Beep(int frequency, int ms) override;
  /// Keeps the text and also hands it to the terminal's clipboard (OSC 52).
  void SetClipboard(const Text& text) override;
  /// The last text set or pasted into the terminal.
  Text Clipboard() override { return clipboard_; }
  /// Writes the line on the screen at the cursor, as a plain console does,
  /// and moves the cursor to the next line (scrolling at the bottom).
  void PrintLine(const Text& line) override;

  /// Shows the blink bit as a bright background instead of blinking.
  void SetBlinkAsBrightBackground(bool on) { output_.SetBlinkAsBrightBackground(on); }

 private:
  struct Os;

  TerminalConsole(Clock& clock, std::unique_ptr<Os> os, const TerminalTraits& traits);
  /// Sends the start's queries and, for a too-small window, the request to
  /// grow, and waits briefly for the window to do so.
  void Handshake(int cols, int rows);
  void TakeReply(const TerminalReply& reply);
  /// Waits at most `timeout_ms` (-1: no limit) for the terminal to send,
  /// take output or change size, and handles what happened.
  void Pump(int timeout_ms);
  void TakeDecoded();
  void CheckSize();

  Clock& clock_;
  std::unique_ptr<Os> os_;
  TerminalTraits traits_;
  Screen screen_;
  TerminalOutput output_;
  TerminalInputDecoder decoder_;
  std::deque<InputRecord> queue_;
  Text clipboard_;
  std::vector<Text> printed_;
  uint64_t last_pump_ms_ = 0;
  bool attributes_pending_ = false;  ///< the attributes query is not answered yet
  uint64_t attributes_at_ms_ = 0;
  int resized_from_cols_ = 0, resized_from_rows_ = 0;  ///< 0: not grown
  bool active_ = true;
  bool lost_ = false;
};

}  // namespace qz

#endif  // QZ_PLATFORM_TERMINAL_CONSOLE_H_
