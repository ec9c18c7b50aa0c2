#include "platform/terminal_console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "text/cp852.h"

namespace qz {

namespace {

// Switches the terminal into the program's modes: alternate screen (the
// user's screen comes back at the end), title saved on the terminal's title
// stack, no auto-wrap (the bottom-right cell must not scroll), cursor hidden,
// bracketed paste.
constexpr std::string_view kEnterModes = "\x1b[?1049h\x1b[22;0t\x1b[?7l\x1b[?25l\x1b[?2004h";
// SGR mouse reports of presses and releases.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";
// Application keypad mode: keypad + and - send keys of their own. xterm
// keeps it only while Num Lock is off, unless its Num Lock handling (mode
// 1035) is off, which is saved first and restored at the end.
constexpr std::string_view kKeypadOn = "\x1b=\x1b[?1035s\x1b[?1035l";
constexpr std::string_view kKeypadOff = "\x1b[?1035r\x1b>";
// xterm's modifyOtherKeys, level 2: Ctrl+M and the like come as reports of
// their own instead of the control character Enter also sends. A terminal
// without it ignores the request.
constexpr std::string_view kModifyKeysOn = "\x1b[>4;2m";
constexpr std::string_view kModifyKeysOff = "\x1b[>4m";
// Asks whether the kitty keyboard protocol is there ("CSI ? u"), then for
// the primary device attributes, which every terminal answers: an answer to
// the second without one to the first means no kitty protocol.
constexpr std::string_view kKeyboardQuery = "\x1b[?u\x1b[c";
// The kitty protocol's "disambiguate" level, pushed on the alternate
// screen's own stack, and popped before leaving it.
constexpr std::string_view kKittyPush = "\x1b[>1u";
constexpr std::string_view kKittyPop = "\x1b[<u";

// CAN ends any escape sequence a frame cut short left open, so the terminal
// reads what follows as meant. It starts every way out.
constexpr std::string_view kCancel = "\x18";

// Undoes `kEnterModes`. The alternate screen is blanked in the default
// colours before it is left: a terminal without one (GNU screen as it comes)
// shows the program's screen afterwards, and must not be left painted black.
constexpr std::string_view kLeaveModes =
    "\x1b[0m\x1b[H\x1b[2J\x1b[?2004l\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGWINCH};
constexpr std::size_t kSignalCount = sizeof(kHandledSignals) / sizeof(kHandledSignals[0]);

// Most input records kept waiting; beyond it a flood of input is dropped.
constexpr std::size_t kMaxQueued = 1024;

// What the signal handlers need, filled before they are installed.
struct SignalShared {
  int in_fd = -1;
  int out_fd = -1;
  int wake_fd = -1;
  termios saved{};
  // The way out after `kCancel` and the kitty pop: modes off, then the
  // normal screen.
  char leave[192] = {};
  std::size_t leave_len = 0;
  std::atomic<bool> kitty_pushed{false};
};

// Writes everything that gives the terminal back, in order.
void WriteLeave(int fd, const SignalShared& s);

// The one process-wide pointer of the program: a signal handler cannot be
// handed the console, so it finds the descriptors, the saved terminal
// settings and the wake-up pipe here. Set while a console is open, null
// otherwise; only one console can be open at a time.
std::atomic<SignalShared*> g_signal_shared{nullptr};

void WriteAll(int fd, std::string_view bytes) {
  // Bounded: a terminal that takes nothing must not hang the exit.
  for (int attempts = 0; !bytes.empty() && attempts < 1000; ++attempts) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
}

// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT (an abort, std::terminate): give
// the terminal back, then let the signal end the process as it would have
// (the handler is installed one-shot).
void OnEndingSignal(int sig) {
  const int saved_errno = errno;
  if (SignalShared* s = g_signal_shared.load()) {
    WriteLeave(s->out_fd, *s);
    tcsetattr(s->in_fd, TCSANOW, &s->saved);
  }
  raise(sig);
  errno = saved_errno;
}

// SIGWINCH: wake the waiting loop, which reads the new size.
void OnResize(int) {
  const int saved_errno = errno;
  if (SignalShared* s = g_signal_shared.load()) {
    char c = 'w';
    [[maybe_unused]] ssize_t n = write(s->wake_fd, &c, 1);
  }
  errno = saved_errno;
}

void WriteLeave(int fd, const SignalShared& s) {
  WriteAll(fd, kCancel);
  if (s.kitty_pushed.load()) WriteAll(fd, kKittyPop);
  WriteAll(fd, std::string_view(s.leave, s.leave_len));
}

std::string Base64(std::string_view in) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < in.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
    out.push_back(kDigits[(v >> 18) & 63]);
    out.push_back(kDigits[(v >> 12) & 63]);
    out.push_back(i + 1 < in.size() ? kDigits[(v >> 6) & 63] : '=');
    out.push_back(i + 2 < in.size() ? kDigits[v & 63] : '=');
  }
  return out;
}

bool WindowSize(int fd, int* cols, int* rows) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  *cols = ws.ws_col;
  *rows = ws.ws_row;
  return true;
}

}  // namespace

struct TerminalConsole::Os {
  int in_fd = -1;
  int out_fd = -1;
  int frame_fd = -1;  // a non-blocking descriptor of the same terminal, or out_fd
  bool own_frame_fd = false;
  int wake[2] = {-1, -1};
  SignalShared shared;
  struct sigaction old_actions[kSignalCount] = {};
  bool handlers_installed = false;
};

TerminalTraits TerminalTraits::ForTerminal(std::string_view term, bool gnu_screen) {
  TerminalTraits t;
  // GNU screen holds a lone Esc back while mouse reports are on, until the
  // next key comes (and makes the two Alt+key).
  if (gnu_screen) t.mouse = false;
  // The Linux console sends the same keys for the keypad's digits and its
  // arrows in application keypad mode, knows none of the key reports, and
  // cannot change its size.
  if (term == "linux" || term.starts_with("linux-")) {
    t.keypad_mode = false;
    t.key_reports = false;
    t.resize_request = false;
  }
  return t;
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(Clock& clock, std::string* error) {
  const char* term = std::getenv("TERM");
  // Inside GNU screen STY is set; a tmux started there sets TMUX as well.
  const bool gnu_screen = std::getenv("STY") != nullptr && std::getenv("TMUX") == nullptr;
  return OpenOn(clock, STDIN_FILENO, STDOUT_FILENO, error,
                TerminalTraits::ForTerminal(term != nullptr ? term : "", gnu_screen));
}

std::unique_ptr<TerminalConsole> TerminalConsole::OpenOn(Clock& clock, int in_fd, int out_fd,
                                                         std::string* error,
                                                         const TerminalTraits& traits) {
  if (!isatty(in_fd) || !isatty(out_fd)) {
    *error = "Program działa tylko w oknie terminala: wejście lub wyjście nie jest terminalem.";
    return nullptr;
  }
  int cols = 0, rows = 0;
  if (!WindowSize(out_fd, &cols, &rows)) {
    *error = "Nie można odczytać rozmiaru okna terminala.";
    return nullptr;
  }
  if (g_signal_shared.load() != nullptr) {
    *error = "Terminal jest już używany przez program.";
    return nullptr;
  }

  auto os = std::make_unique<Os>();
  os->in_fd = in_fd;
  os->out_fd = out_fd;
  if (tcgetattr(in_fd, &os->shared.saved) != 0) {
    *error = std::string("Nie można odczytać ustawień terminala: ") + std::strerror(errno);
    return nullptr;
  }
  if (pipe(os->wake) != 0) {
    *error = std::string("Nie można przygotować terminala: ") + std::strerror(errno);
    return nullptr;
  }
  for (int fd : os->wake) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  // Frames go through a descriptor of their own in non-blocking mode, so a
  // slow terminal never stops the program; the shared descriptor (and the
  // shell's) keeps its mode.
  if (const char* name = ttyname(out_fd)) {
    int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      os->frame_fd = fd;
      os->own_frame_fd = true;
    }
  }
  if (os->frame_fd < 0) os->frame_fd = out_fd;

  termios raw = os->shared.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(in_fd, TCSANOW, &raw) != 0) {
    *error = std::string("Nie można przełączyć terminala: ") + std::strerror(errno);
    if (os->own_frame_fd) close(os->frame_fd);
    close(os->wake[0]);
    close(os->wake[1]);
    return nullptr;
  }

  // The way out, ready before the first mode is switched on, so that a
  // signal arriving from here on finds it.
  std::string leave;
  if (traits.mouse) leave += kMouseOff;
  if (traits.keypad_mode) leave += kKeypadOff;
  if (traits.key_reports) leave += kModifyKeysOff;
  leave += kLeaveModes;
  static_assert(sizeof(SignalShared::leave) >= 64 + kLeaveModes.size());
  std::memcpy(os->shared.leave, leave.data(), leave.size());
  os->shared.leave_len = leave.size();

  os->shared.in_fd = in_fd;
  os->shared.out_fd = out_fd;
  os->shared.wake_fd = os->wake[1];
  g_signal_shared.store(&os->shared);
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    if (kHandledSignals[i] == SIGWINCH) {
      sa.sa_handler = OnResize;
      sa.sa_flags = SA_RESTART;
    } else {
      sa.sa_handler = OnEndingSignal;
      sa.sa_flags = SA_RESETHAND;
    }
    sigaction(kHandledSignals[i], &sa, &os->old_actions[i]);
  }
  os->handlers_installed = true;

  std::string enter(kEnterModes);
  if (traits.mouse) enter += kMouseOn;
  if (traits.keypad_mode) enter += kKeypadOn;
  if (traits.key_reports) enter += kModifyKeysOn;
  WriteAll(out_fd, enter);

  std::unique_ptr<TerminalConsole> console(new TerminalConsole(clock, std::move(os), traits));
  console->output_.SetSize(cols, rows);
  console->Handshake(cols, rows);
  return console;
}

TerminalConsole::TerminalConsole(Clock& clock, std::unique_ptr<Os> os,
                                 const TerminalTraits& traits)
    : clock_(clock),
      os_(std::move(os)),
      traits_(traits),
      output_(clock, [fd = os_->frame_fd](std::string_view bytes) -> long {
        for (;;) {
          ssize_t n = write(fd, bytes.data(), bytes.size());
          if (n >= 0) return static_cast<long>(n);
          if (errno == EINTR) continue;
          if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
          return -1;
        }
      }) {}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Handshake(int cols, int rows) {
  std::string ask;
  const bool small = cols < Screen::kCols || rows < Screen::kRows;
  if (small && traits_.resize_request) {
    // Only ever larger: a wide but short window keeps its width.
    ask += "\x1b[8;" + std::to_string(std::max(rows, Screen::kRows)) + ";" +
           std::to_string(std::max(cols, Screen::kCols)) + "t";
  }
  if (traits_.key_reports) {
    ask += kKeyboardQuery;
    attributes_pending_ = true;
  }
  if (ask.empty()) return;
  WriteAll(os_->out_fd, ask);
  if (!small || !traits_.resize_request) return;

  // A terminal that can resize itself does so at once; the answer to the
  // attributes query shows that it has read the request, so a terminal that
  // ignores it is not waited for long.
  const uint64_t start = clock_.MonotonicMs();
  for (;;) {
    CheckSize();
    if (output_.ScreenFits() || lost_) break;
    const uint64_t now = clock_.MonotonicMs();
    if (now - start >= kResizeWaitMs) break;
    if (!attributes_pending_ && now - attributes_at_ms_ >= kResizeAfterAnswerMs) break;
    Pump(10);
  }
  if (output_.ScreenFits()) {
    resized_from_cols_ = cols;
    resized_from_rows_ = rows;
  }
}

void TerminalConsole::Restore() {
  if (!active_) return;
  // The answers to the start's queries must not reach the shell as typed
  // text: a fast way out waits a little for the last of them.
  const uint64_t start = clock_.MonotonicMs();
  while (attributes_pending_ && !lost_ && clock_.MonotonicMs() - start < kAnswerWaitAtExitMs) {
    Pump(10);
  }
  active_ = false;
  // Let the last frame reach the terminal, but never hang on it.
  output_.PresentNow(screen_);
  for (int i = 0; i < 20 && output_.HasUnsent() && !output_.broken(); ++i) {
    pollfd p{os_->frame_fd, POLLOUT, 0};
    poll(&p, 1, 10);
    output_.Flush();
  }
  WriteLeave(os_->out_fd, os_->shared);
  // A window grown for the program goes back to its size, unless the user
  // has resized it since.
  int cols = 0, rows = 0;
  if (resized_from_cols_ > 0 && WindowSize(os_->out_fd, &cols, &rows) &&
      cols == output_.cols() && rows == output_.rows()) {
    WriteAll(os_->out_fd, "\x1b[8;" + std::to_string(resized_from_rows_) + ";" +
                              std::to_string(resized_from_cols_) + "t");
  }
  tcsetattr(os_->in_fd, TCSANOW, &os_->shared.saved);
  if (os_->handlers_installed) {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      sigaction(kHandledSignals[i], &os_->old_actions[i], nullptr);
    }
    os_->handlers_installed = false;
  }
  g_signal_shared.store(nullptr);
  close(os_->wake[0]);
  close(os_->wake[1]);
  if (os_->own_frame_fd) close(os_->frame_fd);
  for (const Text& line : printed_) WriteAll(os_->out_fd, Cp852ToUtf8(line) + "\n");
}

void TerminalConsole::CheckSize() {
  int cols = 0, rows = 0;
  if (WindowSize(os_->out_fd, &cols, &rows)) output_.SetSize(cols, rows);
}

void TerminalConsole::Pump(int timeout_ms) {
  if (!active_ || lost_) return;
  pollfd fds[3] = {{os_->in_fd, POLLIN, 0}, {os_->wake[0], POLLIN, 0}, {os_->frame_fd, 0, 0}};
  if (output_.HasUnsent()) fds[2].events = POLLOUT;
  const int ready = poll(fds, 3, timeout_ms);
  const uint64_t now = clock_.MonotonicMs();
  if (ready > 0) {
    if (fds[0].revents & POLLIN) {
      char buf[4096];
      ssize_t n = read(os_->in_fd, buf, sizeof buf);
      if (n > 0) decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), now);
      else if (n == 0 || (errno != EINTR && errno != EAGAIN)) lost_ = true;
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      lost_ = true;
    }
    // Keys that came before a resize was seen were typed at the old size
    // (behind the request to enlarge, it may be): they are taken first.
    TakeDecoded();
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(os_->wake[0], drain, sizeof drain) > 0) {
      }
      CheckSize();
    }
    if (fds[2].revents & POLLOUT) output_.Flush();
  } else if (ready < 0 && errno == EINTR) {
    // Most likely SIGWINCH; the pipe is read on the next pass.
  }
  decoder_.CheckTimeout(now);
  TakeDecoded();
}

void TerminalConsole::TakeDecoded() {
  TerminalEvent ev;
  while (decoder_.Next(&ev)) {
    if (ev.kind == TerminalEvent::Kind::kReply) {
      TakeReply(ev.reply);
      continue;
    }
    // While the window is too small the program's screen is hidden behind
    // the request to enlarge it: what is typed then is meant for no question
    // of the program and is dropped.
    if (!output_.ScreenFits()) continue;
    InputRecord r;
    switch (ev.kind) {
      case TerminalEvent::Kind::kKey:
        r.key = ev.key;
        break;
      case TerminalEvent::Kind::kMouse:
        r.kind = InputRecord::Kind::kMouse;
        r.mouse = ev.mouse;
        break;
      case TerminalEvent::Kind::kPaste:
        // The pasted text goes to the clipboard, and the key the event reader
        // turns into its paste command (Shift+Ins, Num Lock on) fetches it.
        clipboard_ = ev.paste;
        r.key = KeyStroke{key::kIns, static_cast<uint8_t>(shift::kShift | shift::kNumLock)};
        break;
      case TerminalEvent::Kind::kReply:
        break;
    }
    if (queue_.size() < kMaxQueued) queue_.push_back(r);
  }
}

void TerminalConsole::TakeReply(const TerminalReply& reply) {
  switch (reply.kind) {
    case TerminalReply::Kind::kKeyboardFlags:
      if (traits_.key_reports && !os_->shared.kitty_pushed.load()) {
        // Set before the push goes out: a signal in between pops a level
        // that is not there, which the protocol allows.
        os_->shared.kitty_pushed.store(true);
        output_.SendRaw(kKittyPush);
      }
      break;
    case TerminalReply::Kind::kDeviceAttributes:
      attributes_pending_ = false;
      attributes_at_ms_ = clock_.MonotonicMs();
      break;
  }
}

bool TerminalConsole::ReadInput(InputRecord* out) {
  if (queue_.empty()) Pump(0);
  if (queue_.empty()) return false;
  *out = queue_.front();
  queue_.pop_front();
  return true;
}

bool TerminalConsole::InputPending() {
  if (queue_.empty()) Pump(0);
  return !queue_.empty();
}

void TerminalConsole::WaitForInput(int ms) {
  if (!active_) throw TerminalLost("the terminal was handed back; no input can come");
  Pump(0);
  output_.PresentNow(screen_);
  const uint64_t start = clock_.MonotonicMs();
  while (queue_.empty()) {
    if (lost_) throw TerminalLost("the terminal is gone; no input can come");
    const uint64_t now = clock_.MonotonicMs();
    int timeout = -1;
    if (ms >= 0) {
      const uint64_t elapsed = now - start;
      if (elapsed >= static_cast<uint64_t>(ms)) return;
      timeout = ms - static_cast<int>(elapsed);
    }
    const int esc = decoder_.MsUntilTimeout(now);
    if (esc >= 0 && (timeout < 0 || esc < timeout)) timeout = esc;
    Pump(timeout);
    // A resize or a terminal that took the last frame: show what is due.
    if (output_.FrameDue(screen_)) output_.PresentNow(screen_);
  }
}

void TerminalConsole::Present() {
  if (!active_) return;
  const uint64_t now = clock_.MonotonicMs();
  // Look at the terminal (size, typed keys, output room) now and then only:
  // the program calls this very often while it works.
  if (now - last_pump_ms_ >= TerminalOutput::kFrameIntervalMs) {
    last_pump_ms_ = now;
    Pump(0);
  }
  output_.Present(screen_, now);
}

void TerminalConsole::Beep(int, int) {
  if (active_) output_.SendRaw("\x07");
}

void TerminalConsole::SetClipboard(const Text& text) {
  clipboard_ = text;
  if (active_) output_.SendRaw("\x1b]52;c;" + Base64(Cp852ToUtf8(text)) + "\x07");
}

void TerminalConsole::PrintLine(const Text& line) {
  printed_.push_back(line);
  screen_.WriteLine(line, 0x07);
}

}  // namespace qz
