/*
 * Tests the terminal console against a pseudo-terminal, with the test acting as the terminal on
 * the master end. The tests check the escape sequences sent on start and on Restore, the terminal
 * modes left behind, and how keys, pastes, mouse reports and terminal replies are turned into
 * input records. OpenOn waits for answers to its start-up queries, so PlayTerminal answers them
 * from a second thread, which must be joined before its collected output is read. Next waits for
 * one record and reads it. A forked child checks that signals which end the process still leave
 * the terminal restored.
 */
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/keys.h"

#include "text/cp852.h"

namespace qz {
namespace {

// The console waits on real descriptors, so it gets a real clock.
class SteadyClock : public Clock {
 public:
  // These tests never check wall time, so Now returns a default-constructed value.
  LocalTime Now() override { return LocalTime{}; }
  // Milliseconds on the steady clock, which never goes back, so differences between two readings
  // measure real waits.
  uint64_t MonotonicMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// A pseudo-terminal: the test plays the terminal on `master`, the console
// runs on `slave`.
struct Pty {
  // -1 marks an end that failed to open; tests check slave >= 0 before use, and the destructor
  // closes only ends that were opened.
  int master = -1, slave = -1;

  explicit Pty(int cols = 80, int rows = 25) {
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal, which is why
    // the tests raise SIGWINCH themselves.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // On any failure slave stays -1 and the constructor returns early without resizing.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    // Non-blocking, so a read after poll cannot hang if the data has gone.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // A size set on the master is the size the console sees on the slave; the default is 80 x 25.
    Resize(cols, rows);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  void Type(std::string_view bytes) const {
    // An ASSERT in a void helper ends only this helper on failure, not the calling test.
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  /// Everything the console sent so far (waits briefly for it).
  std::string Read() const {
    std::string out;
    char buf[4096];
    pollfd p{master, POLLIN, 0};
    // Keeps reading while more output arrives within 50 ms, so output written in pieces comes back
    // joined; it returns after 50 ms of silence, or when read fails.
    while (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  // True while ICANON is set on the slave, i.e. the line discipline is in line mode rather than
  // the raw mode the console uses.
  bool Canonical() const {
    termios t{};
    tcgetattr(slave, &t);
    return t.c_lflag & ICANON;
  }
};

// Waits up to 2 s. If no record arrives, the expectation fails and a default record comes back.
InputRecord Next(TerminalConsole& c) {
  c.WaitForInput(2000);
  InputRecord r;
  EXPECT_TRUE(c.ReadInput(&r));
  return r;
}

// Plays the terminal while a console starts on `pty`: collects what the
// console sends and answers like xterm (the attributes query; with `grow`,
// the request to resize by resizing) or like a terminal with the kitty
// keyboard protocol as well. Ends once the attributes are answered.
struct StartAnswers {
  bool grow = false;
  bool kitty = false;
};
// The thread holds pty and sent by reference, so the caller must join it before reading sent or
// destroying pty. It gives up after 5 s without a query.
std::thread PlayTerminal(Pty& pty, StartAnswers answers, std::string* sent) {
  return std::thread([&pty, answers, sent] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      char buf[4096];
      pollfd p{pty.master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = read(pty.master, buf, sizeof buf);
      if (n <= 0) continue;
      sent->append(buf, static_cast<std::size_t>(n));
      // Resizing the pty stands in for a terminal that obeys the xterm request for 25 rows by 80
      // columns.
      if (answers.grow && sent->find("\x1b[8;25;80t") != std::string::npos) pty.Resize(80, 25);
      // The device attributes query ends the exchange. With kitty, the keyboard-flags reply goes
      // in front of it, in the order a terminal answers the two queries.
      if (sent->find("\x1b[c") != std::string::npos) {
        std::string reply = answers.kitty ? "\x1b[?0u\x1b[?62;22c" : "\x1b[?62;22c";
        (void)!write(pty.master, reply.data(), reply.size());
        return;
      }
    }
  });
}

// A pipe is not a terminal on either end: OpenOn must return null and say why.
TEST(TerminalConsole, RefusesWhatIsNotATerminal) {
  SteadyClock clock;
  std::string error;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(TerminalConsole::OpenOn(clock, fds[0], fds[1], &error), nullptr);
  EXPECT_NE(error.find("terminal"), std::string::npos) << error;
  close(fds[0]);
  close(fds[1]);
}

// The window opens one row short at 80 x 24; the helper grows it to 80 x 25 once it sees the
// request.
TEST(TerminalConsole, SmallWindowIsAskedToGrowAndGoesBackAtTheEnd) {
  SteadyClock clock;
  Pty pty(80, 24);
  ASSERT_GE(pty.slave, 0);
  std::string sent;
  std::thread terminal = PlayTerminal(pty, {.grow = true}, &sent);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
  terminal.join();
  ASSERT_NE(console, nullptr) << error;
  // The request goes before the query whose answer shows it was read.
  EXPECT_LT(sent.find("\x1b[8;25;80t"), sent.find("\x1b[c"));

  console->screen().Write(1, 1, "Nagłówek"_cp, 0x0A);
  pty.Type("a");
  // Reading a key gives the console a chance to send what was drawn; the grow request message must
  // not be among it.
  EXPECT_EQ(Next(*console).key.code, 0x1E61);
  sent = pty.Read();
  EXPECT_NE(sent.find("Nagłówek"), std::string::npos);
  EXPECT_EQ(sent.find("Powiększ"), std::string::npos);
  console->Restore();
  // Restore asks for the original 80 x 24 back.
  EXPECT_NE(pty.Read().find("\x1b[8;24;80t"), std::string::npos);
}

// The window stays at 80 x 24, so the console must show its request message, drop the keys typed
// meanwhile and redraw after the resize.
TEST(TerminalConsole, WindowThatCannotGrowShowsTheRequestAndDropsKeysTypedBlind) {
  SteadyClock clock;
  Pty pty(80, 24);
  ASSERT_GE(pty.slave, 0);
  std::string sent;
  std::thread terminal = PlayTerminal(pty, {}, &sent);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
  terminal.join();
  ASSERT_NE(console, nullptr) << error;
  EXPECT_NE(sent.find("\x1b[8;25;80t"), std::string::npos);

  console->screen().Write(1, 1, "Pytanie T/N ?", 0x0A);
  pty.Type(" ");
  console->WaitForInput(200);
  // The space typed while the message was up is discarded, not queued.
  EXPECT_FALSE(console->InputPending());
  EXPECT_NE(pty.Read().find("Powiększ okno terminala do 80 x 25"), std::string::npos);

  pty.Resize(80, 25);
  // The new size is only noticed through SIGWINCH, which the test sends itself.
  raise(SIGWINCH);
  console->WaitForInput(50);
  EXPECT_NE(pty.Read().find("Pytanie T/N ?"), std::string::npos);
  pty.Type("t");
  EXPECT_EQ(Next(*console).key.code, 0x1474);  // the space typed blind is gone
  console->Restore();
  EXPECT_EQ(pty.Read().find("\x1b[8;24;80t"), std::string::npos);  // never grown
}

// The default 80 x 25 pty needs no resize, so only the keypad and key-report sequences are looked
// for.
TEST(TerminalConsole, KeypadAndKeyReportsAreAskedForAndUndoneOnTheWayOut) {
  SteadyClock clock;
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
  ASSERT_NE(console, nullptr) << error;
  std::string sent = pty.Read();
  EXPECT_NE(sent.find("\x1b="), std::string::npos);
  EXPECT_NE(sent.find("\x1b[>4;2m"), std::string::npos);
  // The keyboard-flags query goes immediately before the device attributes query.
  EXPECT_NE(sent.find("\x1b[?u\x1b[c"), std::string::npos);

  // A terminal with the kitty protocol answers both queries: its
  // disambiguating level is pushed, and its reports arrive as keys.
  pty.Type("\x1b[?0u\x1b[?62;22c\x1b[109;5u\x1b[57413u\x1bOm");
  EXPECT_EQ(Next(*console).key.code, key::kCtrlM);
  EXPECT_EQ(Next(*console).key.code, key::kPadPlus);
  EXPECT_EQ(Next(*console).key.code, key::kPadMinus);
  // Only after the kitty reply does the console push flag level 1.
  EXPECT_NE(pty.Read().find("\x1b[>1u"), std::string::npos);

  console->Restore();
  sent = pty.Read();
  const std::size_t leave = sent.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  // Popped, reset and blanked while still on the alternate screen.
  EXPECT_LT(sent.find("\x1b[<u"), leave);
  EXPECT_LT(sent.find("\x1b>"), leave);
  EXPECT_LT(sent.find("\x1b[>4m"), leave);
  EXPECT_LT(sent.find("\x1b[0m\x1b[H\x1b[2J"), leave);
}

// ForTerminal picks traits from the terminal name and a flag. With "linux", none of the keypad,
// modifyOtherKeys, kitty, attribute or resize sequences may be sent, either at start or on
// Restore.
TEST(TerminalConsole, TheLinuxConsoleIsLeftInItsOwnKeyboardModes) {
  EXPECT_TRUE(TerminalTraits::ForTerminal("xterm-256color", false).keypad_mode);
  EXPECT_TRUE(TerminalTraits::ForTerminal("screen", false).mouse);
  EXPECT_TRUE(TerminalTraits::ForTerminal("screen", true).key_reports);
  EXPECT_FALSE(TerminalTraits::ForTerminal("screen", true).mouse);
  SteadyClock clock;
  Pty pty(80, 24);
  ASSERT_GE(pty.slave, 0);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error,
                                         TerminalTraits::ForTerminal("linux", false));
  ASSERT_NE(console, nullptr) << error;
  console->Restore();
  const std::string sent = pty.Read();
  for (const char* seq : {"\x1b=", "\x1b>", "\x1b[>4", "\x1b[?u", "\x1b[c", "\x1b[8;"}) {
    // seq + 1 skips the Esc so that the failure message prints readably.
    EXPECT_EQ(sent.find(seq), std::string::npos) << seq + 1;
  }
}

// Covers the whole life of a console: taking the terminal over, drawing, input of each kind,
// clipboard, bell, Restore and destruction.
TEST(TerminalConsole, TakesOverTheTerminalAndGivesItBack) {
  SteadyClock clock;
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
  ASSERT_NE(console, nullptr) << error;
  std::string sent = pty.Read();
  EXPECT_NE(sent.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?1006h"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?2004h"), std::string::npos);
  EXPECT_FALSE(pty.Canonical());

  // A second console cannot take the same process's terminal handling.
  EXPECT_EQ(TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error), nullptr);

  console->screen().SetTitle("qzTarvo - Konwerter 2018-2019"_cp);
  console->screen().Write(1, 1, "Łódź"_cp, 0x1F);
  // A zero wait is enough for the drawn text and the title to reach the pty.
  console->WaitForInput(0);
  sent = pty.Read();
  EXPECT_NE(sent.find("\x1b[0;97;44mŁódź"), std::string::npos);
  EXPECT_NE(sent.find("\x1b]2;qzTarvo - Konwerter 2018-2019\x07"), std::string::npos);

  // Ctrl+Left as xterm sends it, followed by a two-byte UTF-8 character.
  pty.Type("\x1b[1;5D\xc4\x85");
  EXPECT_EQ(Next(*console).key, (KeyStroke{key::kCtrlLeft, 0x24}));
  EXPECT_EQ(Next(*console).key, (KeyStroke{0x00A5, 0x20}));

  // A lone Esc is delivered once the short wait for a sequence has passed.
  pty.Type("\x1b");
  // The lone Esc must come through well under a second after it was typed.
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(Next(*console).key.code, key::kEsc);
  EXPECT_LT(clock.MonotonicMs() - start, 1000u);

  // A bracketed paste arrives as one key, and its text, line break included, becomes the console's
  // clipboard in CP852.
  pty.Type("\x1b[200~Krak\xc3\xb3w\nGda\xc5\x84sk\x1b[201~");
  EXPECT_EQ(Next(*console).key, (KeyStroke{key::kIns, 0x23}));
  EXPECT_EQ(console->Clipboard(), "Kraków\nGdańsk"_cp);

  // SGR press of the left button at 1-based column 5, row 3; the record is 0-based, so column 4
  // and row 2.
  pty.Type("\x1b[<0;5;3M");
  InputRecord m = Next(*console);
  EXPECT_EQ(m.kind, InputRecord::Kind::kMouse);
  EXPECT_EQ(m.mouse.buttons, 1);
  EXPECT_EQ(m.mouse.column, 4);
  EXPECT_EQ(m.mouse.row, 2);
  EXPECT_FALSE(console->InputPending());

  // The clipboard is sent to the terminal as an OSC 52 sequence.
  console->SetClipboard("ł"_cp);
  console->Beep(500, 288);
  sent = pty.Read();
  EXPECT_NE(sent.find("\x1b]52;c;xYI=\x07"), std::string::npos);
  EXPECT_NE(sent.find("\x07"), std::string::npos);

  console->PrintLine("Program do kopiowania"_cp);
  console->Restore();
  sent = pty.Read();
  EXPECT_NE(sent.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?2004l"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?25h"), std::string::npos);
  // The printed line is shown again on the normal screen.
  EXPECT_EQ(sent.substr(sent.size() - 23), "Program do kopiowania\r\n");
  EXPECT_TRUE(pty.Canonical());

  console->Restore();  // a second time does nothing
  EXPECT_EQ(pty.Read(), "");
  // After Restore the console has let the terminal go, so waiting throws TerminalLost.
  EXPECT_THROW(console->WaitForInput(10), TerminalLost);
  console.reset();
  // Destroying a console that was already restored sends nothing more.
  EXPECT_EQ(pty.Read(), "");
}

// 70 columns is too narrow for the 80 x 25 screen, so the request is shown. Growing back to 80
// makes the console clear the screen and redraw what was written.
TEST(TerminalConsole, ResizeShowsTheRequestAndRedraws) {
  SteadyClock clock;
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
  ASSERT_NE(console, nullptr) << error;
  console->screen().Write(1, 1, "Nagłówek"_cp, 0x0A);
  console->WaitForInput(0);
  pty.Read();

  // The pty is not this process's controlling terminal: send the signal
  // the kernel would.
  pty.Resize(70, 25);
  raise(SIGWINCH);
  console->WaitForInput(30);
  EXPECT_NE(pty.Read().find("Powiększ okno terminala do 80 x 25"), std::string::npos);

  pty.Resize(80, 25);
  raise(SIGWINCH);
  console->WaitForInput(30);
  std::string sent = pty.Read();
  EXPECT_NE(sent.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(sent.find("Nagłówek"), std::string::npos);
}

// With the master closed, even a wait with no time limit (-1) must end by throwing TerminalLost
// rather than block.
TEST(TerminalConsole, ClosedTerminalEndsTheWait) {
  SteadyClock clock;
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  std::string error;
  auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
  ASSERT_NE(console, nullptr) << error;
  close(pty.master);
  pty.master = -1;
  EXPECT_THROW(console->WaitForInput(-1), TerminalLost);
}

// Each signal is tried in its own forked child, which opens a console on the shared pty, draws and
// then dies. The parent then reads what the child left on the master end.
TEST(TerminalConsole, EndingSignalRestoresTheTerminal) {
  // A signal from outside, and an abort (std::terminate ends in one).
  for (int sig : {SIGTERM, SIGABRT}) {
    SCOPED_TRACE(sig);
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // the abort leaves no core file behind
      SteadyClock clock;
      std::string error;
      auto console = TerminalConsole::OpenOn(clock, pty.slave, pty.slave, &error);
      // Exit codes 2 and 3 show up as a failed WIFSIGNALED assertion, with the status printed.
      if (!console) _exit(2);
      console->screen().Write(1, 1, "praca", 0x07);
      console->WaitForInput(0);
      if (sig == SIGABRT) std::abort();
      raise(sig);
      _exit(3);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    std::string sent = pty.Read();
    EXPECT_NE(sent.find("praca"), std::string::npos);
    EXPECT_NE(sent.find("\x1b[?1049l"), std::string::npos);
    EXPECT_NE(sent.find("\x1b>"), std::string::npos);
    EXPECT_NE(sent.find("\x1b[>4m"), std::string::npos);
    // The child's signal handling must have put the slave back into canonical mode before the
    // process ended.
    EXPECT_TRUE(pty.Canonical());
  }
}

}  // namespace
}  // namespace qz
