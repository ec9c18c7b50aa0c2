// The Windows console on a real console (the test harness runs the test
// program in a terminal under wine); without a console the tests are
// skipped.

#include "platform/windows_console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/windows_clock.h"
#include "support/child_process.h"
#include "text/cp852.h"

namespace qz {
namespace {

// Reads at most 512 characters of the console title; the count returned is what was copied, so a
// longer title comes back cut short.
std::wstring Title() {
  wchar_t buf[512] = {};
  DWORD n = ::GetConsoleTitleW(buf, 512);
  return std::wstring(buf, n);
}

// The screen buffer that is active now (CONOUT$ always names it).
struct ActiveBuffer {
  // CONOUT$ is opened when the object is built, so an ActiveBuffer names whichever buffer was
  // active at that moment: `user` below, made before Open, keeps the user's buffer, and `mine`,
  // made after, gets the program's.
  HANDLE h = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ~ActiveBuffer() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  COORD Size() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(h, &info);
    return info.dwSize;
  }
  // Rows and columns are 1-based, as in Screen::Write, and become 0-based here; cells past what
  // the console returns stay spaces.
  std::wstring Row(int row, int cols = Screen::kCols) const {
    std::wstring out(cols, L' ');
    DWORD n = 0;
    ::ReadConsoleOutputCharacterW(h, out.data(), cols, COORD{0, static_cast<SHORT>(row - 1)}, &n);
    return out;
  }
  // Also 1-based, like Row.
  WORD AttrAt(int col, int row) const {
    WORD a = 0;
    DWORD n = 0;
    ::ReadConsoleOutputAttribute(h, &a, 1, COORD{static_cast<SHORT>(col - 1), static_cast<SHORT>(row - 1)}, &n);
    return a;
  }
};

class WindowsConsoleTest : public ::testing::Test {
 protected:
  // The console is detected through CONIN$ and GetConsoleMode; GTEST_SKIP in SetUp skips the whole
  // test body.
  void SetUp() override {
    DWORD mode = 0;
    HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    has_console_ = in != INVALID_HANDLE_VALUE && ::GetConsoleMode(in, &mode);
    if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
    if (!has_console_) GTEST_SKIP() << "no console";
  }

  // Puts the records into the console's input, after whatever the terminal
  // sent before.
  void TypeRecords(const INPUT_RECORD* records, DWORD n) {
    // Flushing first drops any pending input, so the reads that follow see only these records.
    HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ::FlushConsoleInputBuffer(in);
    DWORD written = 0;
    ::WriteConsoleInputW(in, records, n, &written);
    ::CloseHandle(in);
  }

  WindowsClock clock;
  bool has_console_ = false;
};

TEST_F(WindowsConsoleTest, DrawsOnItsOwnBufferAndGivesTheUsersBack) {
  ::SetConsoleTitleW(L"user title");
  ActiveBuffer user;
  // Row 4 here is 0-based; after Restore it is read back as Row(5). The cursor is put home so that
  // the line from PrintLine lands on row 1.
  DWORD written = 0;
  ::WriteConsoleOutputCharacterW(user.h, L"user text", 9, COORD{0, 4}, &written);
  ::SetConsoleCursorPosition(user.h, COORD{0, 0});
  // This handle stays open until the end so the input mode can be compared before Open, while
  // open, and after Restore.
  HANDLE in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD user_mode = 0;
  ::GetConsoleMode(in, &user_mode);

  std::string error;
  auto console = WindowsConsole::Open(clock, &error);
  ASSERT_NE(console, nullptr) << error;
  {
    // Scoped so that this handle is closed before Restore.
    ActiveBuffer mine;
    EXPECT_EQ(mine.Size().X, Screen::kCols);
    EXPECT_EQ(mine.Size().Y, Screen::kRows);
    DWORD mode = 0;
    ::GetConsoleMode(in, &mode);
    EXPECT_EQ(mode & ENABLE_QUICK_EDIT_MODE, 0u);  // the mouse goes to the program
    EXPECT_NE(mode & ENABLE_MOUSE_INPUT, 0u);
    EXPECT_EQ(mode & ENABLE_PROCESSED_INPUT, 0u);  // Ctrl+C is a key

    Screen& s = console->screen();
    s.Write(1, 1, "Zażółć gęślą jaźń ╔═╗ ░▒▓ █"_cp, 0x1F);
    // Column 70 is index 69 of Row(25); column 75 holds the last letter of "koniec", so AttrAt(75,
    // 25) checks a cell the write covered.
    s.Write(70, 25, "koniec"_cp, 0x4E);
    s.SetTitle("qzTarvo - Konwerter 2018-2019"_cp);
    s.SetCursor(5, 10);
    s.SetCursorShape(CursorShape::kHalf);
    // A zero wait still presents the frame, which is what makes the checks below see it.
    console->WaitForInput(0);  // presents
    EXPECT_EQ(mine.Row(1).substr(0, 27), L"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144 \u2554\u2550\u2557 \u2591\u2592\u2593 \u2588");
    EXPECT_EQ(mine.AttrAt(1, 1), 0x1F);
    EXPECT_EQ(mine.Row(25).substr(69, 6), L"koniec");
    EXPECT_EQ(mine.AttrAt(75, 25), 0x4E);
    EXPECT_EQ(Title(), L"qzTarvo - Konwerter 2018-2019");
    CONSOLE_CURSOR_INFO ci{};
    ::GetConsoleCursorInfo(mine.h, &ci);
    // kHalf is expected to give a cursor filling 50 percent of the cell.
    EXPECT_EQ(ci.dwSize, 50u);
    EXPECT_TRUE(ci.bVisible);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(mine.h, &info);
    // SetCursor(5, 10) is 1-based; the console reports it as 4, 9.
    EXPECT_EQ(info.dwCursorPosition.X, 4);
    EXPECT_EQ(info.dwCursorPosition.Y, 9);

    // Only what changed is written again; a change shows.
    s.Write(1, 2, "drugi wiersz", 0x07);
    console->WaitForInput(0);
    EXPECT_EQ(mine.Row(2).substr(0, 12), L"drugi wiersz");
    s.SetCursorShape(CursorShape::kHidden);
    console->WaitForInput(0);
    ::GetConsoleCursorInfo(mine.h, &ci);
    EXPECT_FALSE(ci.bVisible);
  }
  // Printed before Restore; the check after Restore finds it on the user's first row because the
  // user's cursor was put at 0, 0.
  console->PrintLine("Uruchom qz18-19"_cp);
  console->Restore();
  ActiveBuffer back;
  EXPECT_EQ(back.Row(5).substr(0, 9), L"user text");
  // What the program printed stays readable on the user's screen.
  EXPECT_EQ(back.Row(1).substr(0, 15), L"Uruchom qz18-19");
  EXPECT_EQ(Title(), L"user title");
  DWORD mode = 0;
  ::GetConsoleMode(in, &mode);
  // The whole mode must match, not just the bits changed on Open.
  EXPECT_EQ(mode, user_mode);
  ::CloseHandle(in);
}

TEST_F(WindowsConsoleTest, KeysAndMouseComeAsTheProgramsRecords) {
  std::string error;
  auto console = WindowsConsole::Open(clock, &error);
  ASSERT_NE(console, nullptr) << error;
  INPUT_RECORD records[5] = {};
  // Builds a key record with one repeat; `down` is true unless asked otherwise.
  auto key = [](INPUT_RECORD* r, WORD vk, wchar_t ch, DWORD keys, BOOL down = TRUE) {
    r->EventType = KEY_EVENT;
    r->Event.KeyEvent.bKeyDown = down;
    r->Event.KeyEvent.wRepeatCount = 1;
    r->Event.KeyEvent.wVirtualKeyCode = vk;
    r->Event.KeyEvent.uChar.UnicodeChar = ch;
    r->Event.KeyEvent.dwControlKeyState = keys;
  };
  key(&records[0], 'A', L'a', NUMLOCK_ON);
  // A release: the four reads below cover five records, so this one yields no InputRecord.
  key(&records[1], 'A', L'a', NUMLOCK_ON, FALSE);
  key(&records[2], VK_TAB, L'\t', NUMLOCK_ON | SHIFT_PRESSED);
  // Right Alt together with Left Ctrl is how the console reports AltGr.
  key(&records[3], 'A', L'\u0105', NUMLOCK_ON | RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED);
  records[4].EventType = MOUSE_EVENT;
  records[4].Event.MouseEvent.dwMousePosition = COORD{2, 0};
  records[4].Event.MouseEvent.dwButtonState = RIGHTMOST_BUTTON_PRESSED;
  TypeRecords(records, 5);

  InputRecord r;
  console->WaitForInput(1000);
  ASSERT_TRUE(console->ReadInput(&r));
  EXPECT_EQ(r.key, (KeyStroke{0x1E61, 0x20}));
  ASSERT_TRUE(console->ReadInput(&r));
  EXPECT_EQ(r.key, (KeyStroke{key::kShiftTab, 0x23}));
  ASSERT_TRUE(console->ReadInput(&r));
  EXPECT_EQ(r.key, (KeyStroke{0x00A5, 0x20}));
  ASSERT_TRUE(console->ReadInput(&r));
  EXPECT_EQ(r.kind, InputRecord::Kind::kMouse);
  // The rightmost button is reported as 2; the 0-based position passes through unchanged.
  EXPECT_EQ(r.mouse.buttons, 2);
  EXPECT_EQ(r.mouse.column, 2);
  EXPECT_EQ(r.mouse.row, 0);
  // Nothing is left once the four records are read: the release added nothing to the queue.
  EXPECT_FALSE(console->ReadInput(&r));
  EXPECT_FALSE(console->InputPending());
}

// A window that cannot show 80 x 25 gets the enlarge request instead of the
// screen, and keys wait until the window is large enough again.
TEST_F(WindowsConsoleTest, SmallWindowShowsTheEnlargeRequestAndHoldsKeys) {
  std::string error;
  auto console = WindowsConsole::Open(clock, &error);
  ASSERT_NE(console, nullptr) << error;
  console->screen().Write(1, 1, "ekran programu", 0x07);
  console->WaitForInput(0);
  ActiveBuffer mine;
  // A 40 x 10 window, smaller than 80 x 25; a host that refuses to shrink its window skips the
  // test.
  const SMALL_RECT small{0, 0, 39, 9};
  if (!::SetConsoleWindowInfo(mine.h, TRUE, &small)) GTEST_SKIP() << "the host keeps its window";
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = TRUE;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
  r.Event.KeyEvent.uChar.UnicodeChar = L'\r';
  TypeRecords(&r, 1);
  // The wait gives the console time to notice both the new size and the typed Enter.
  console->WaitForInput(600);
  EXPECT_TRUE(console->too_small());
  // 32 columns is exactly the length of the request text.
  EXPECT_EQ(mine.Row(1, 32), L"Powi\u0119ksz okno konsoli do 80 x 25");
  InputRecord got;
  // The Enter is queued but held while the window is too small.
  EXPECT_FALSE(console->ReadInput(&got));

  const SMALL_RECT whole{0, 0, Screen::kCols - 1, Screen::kRows - 1};
  // ASSERT, as nothing further means anything unless the full window is back.
  ASSERT_TRUE(::SetConsoleWindowInfo(mine.h, TRUE, &whole));
  console->WaitForInput(600);
  EXPECT_FALSE(console->too_small());
  ASSERT_TRUE(console->ReadInput(&got));
  EXPECT_EQ(got.key.code, key::kEnter);
  console->WaitForInput(0);
  // The program's own text comes back because a size change redraws everything.
  EXPECT_EQ(mine.Row(1).substr(0, 14), L"ekran programu");  // drawn again
}

TEST_F(WindowsConsoleTest, ClipboardTakesUnicodeText) {
  std::string error;
  auto console = WindowsConsole::Open(clock, &error);
  ASSERT_NE(console, nullptr) << error;
  // Checked twice: through the console's own Clipboard and through the system clipboard as
  // CF_UNICODETEXT.
  console->SetClipboard("Łódź, ul. Piotrkowska"_cp);
  EXPECT_EQ(console->Clipboard(), "Łódź, ul. Piotrkowska"_cp);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  // GlobalLock gives the UTF-16 text itself, which must end with a null for this wstring.
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(::GlobalLock(data))), L"\u0141\u00F3d\u017A, ul. Piotrkowska");
  ::GlobalUnlock(data);
  ::CloseClipboard();
}

// A Ctrl+C event from outside (the console's own Ctrl+C is a key) gives the
// console back before the process ends, as closing the window or Ctrl+Break
// do through the same handler.
TEST_F(WindowsConsoleTest, ConsoleEventGivesTheConsoleBack) {
  ::SetConsoleTitleW(L"user title");
  ChildProcess child([&] {
    std::string error;
    // Static so the console outlives the lambda: the title stays "child" until the control handler
    // gives the console back.
    static std::unique_ptr<WindowsConsole> console;
    console = WindowsConsole::Open(clock, &error);
    if (!console) return 1;
    console->screen().SetTitle("child");
    console->WaitForInput(0);
    return 0;
  });
  ASSERT_EQ(child.Result(), 0);
  EXPECT_EQ(Title(), L"child");
  // The event reaches every process of the console; this one stays.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  // Process group 0 sends the event to every process attached to this console, the child included.
  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  bool back = false;
  // Polls up to 100 times with 50 ms between, about five seconds, for the child's handler to
  // restore the title.
  for (int i = 0; i < 100 && !back; ++i) {
    back = Title() == L"user title";
    if (!back) ::Sleep(50);
  }
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  EXPECT_TRUE(back);
  child.Finish();
}

}  // namespace
}  // namespace qz
