/*
 * Tests the console key and mouse translation without a Windows console by building
 * ConsoleKeyEvent and ConsoleMouseEvent values by hand. Key tests check how many strokes an event
 * gives and the code and shift bytes of each, either against the terminal decoder's result for the
 * matching bytes or against fixed values. The mouse test drives one translator through a sequence
 * in which the button state carries from step to step.
 */
#include "platform/windows_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_input.h"

namespace qz {
namespace {

using namespace console_keys;

// Num Lock set, as the terminal decoder assumes when strokes are compared with it.
constexpr uint32_t kNum = kNumLock;

std::vector<KeyStroke> Translate(ConsoleKeyEvent e) {
  std::vector<KeyStroke> out;
  TranslateConsoleKey(e, &out);
  return out;
}

// key_down and repeat keep their defaults, true and 1, so each event is one press.
ConsoleKeyEvent Key(uint16_t vk, char16_t ch, uint32_t keys) {
  ConsoleKeyEvent e;
  e.virtual_key = vk;
  e.unicode_char = ch;
  e.control_keys = keys;
  return e;
}

// Bytes are fed at time 0 and the timeout is checked at 1000, so input the decoder may still hold
// pending, such as a lone Esc, is finished before Next is asked.
KeyStroke FromTerminal(const std::string& bytes) {
  TerminalInputDecoder d;
  d.Feed(bytes, 0);
  d.CheckTimeout(1000);
  TerminalEvent ev;
  EXPECT_TRUE(d.Next(&ev)) << bytes;
  return ev.key;
}

// The same key pressed in a Windows console and typed in a terminal gives
// the same stroke (with Num Lock on, as the terminal decoder assumes).
TEST(WindowsInput, KeysMatchTheTerminalDecoder) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    std::string terminal;
  };
  // The cases reach each path of StrokeOf that yields a stroke: special keys, Ctrl or Alt with
  // letters and digits, Ctrl with a control character, plain and AltGr CP852 characters. The ą
  // case gives the terminal its UTF-8 bytes.
  const Case cases[] = {
      {"a", Key('A', u'a', kNum), "a"},
      {"A", Key('A', u'A', kNum | kShift), "A"},
      {"7", Key('7', u'7', kNum), "7"},
      {"keypad 7", Key(0x67, u'7', kNum), "7"},
      {"space", Key(0x20, u' ', kNum), " "},
      {"backslash", Key(0xDC, u'\\', kNum), "\\"},
      {"colon", Key(0xBA, u':', kNum | kShift), ":"},
      {"ą", Key('A', u'\u0105', kNum | kRightAlt | kLeftCtrl), "\xc4\x85"},
      {"Enter", Key(0x0D, u'\r', kNum), "\r"},
      {"keypad Enter", Key(0x0D, u'\r', kNum | kEnhanced), "\r"},
      {"Ctrl+Enter", Key(0x0D, u'\n', kNum | kLeftCtrl), "\n"},
      {"Esc", Key(0x1B, 0x1B, kNum), "\x1b"},
      {"Tab", Key(0x09, u'\t', kNum), "\t"},
      {"Shift+Tab", Key(0x09, 0, kNum | kShift), "\x1b[Z"},
      {"Backspace", Key(0x08, 0x08, kNum), "\x7f"},
      {"Ctrl+W", Key('W', 0x17, kNum | kLeftCtrl), "\x17"},
      {"Ctrl+T", Key('T', 0x14, kNum | kRightCtrl), "\x14"},
      {"Ctrl+Y", Key('Y', 0x19, kNum | kLeftCtrl), "\x19"},
      {"Ctrl+\\", Key(0xDC, 0x1C, kNum | kLeftCtrl), "\x1c"},
      {"Alt+A", Key('A', u'a', kNum | kLeftAlt), "\x1b" "a"},
      {"Alt+Shift+A", Key('A', u'A', kNum | kLeftAlt | kShift), "\x1b" "A"},
      {"Alt+X without a character", Key('X', 0, kNum | kLeftAlt), "\x1b" "x"},
      {"Alt+1", Key('1', u'1', kNum | kLeftAlt), "\x1b" "1"},
      {"Up", Key(0x26, 0, kNum | kEnhanced), "\x1b[A"},
      {"Ctrl+Left", Key(0x25, 0, kNum | kEnhanced | kLeftCtrl), "\x1b[1;5D"},
      {"Home", Key(0x24, 0, kNum | kEnhanced), "\x1b[H"},
      {"End", Key(0x23, 0, kNum | kEnhanced), "\x1b[F"},
      {"PgUp", Key(0x21, 0, kNum), "\x1b[5~"},
      {"PgDn", Key(0x22, 0, kNum), "\x1b[6~"},
      {"Ins", Key(0x2D, 0, kNum | kEnhanced), "\x1b[2~"},
      {"Shift+Ins", Key(0x2D, 0, kNum | kEnhanced | kShift), "\x1b[2;2~"},
      {"Ctrl+Ins", Key(0x2D, 0, kNum | kEnhanced | kLeftCtrl), "\x1b[2;5~"},
      {"Del", Key(0x2E, 0, kNum | kEnhanced), "\x1b[3~"},
      {"F1", Key(0x70, 0, kNum), "\x1bOP"},
      {"F5", Key(0x74, 0, kNum), "\x1b[15~"},
      {"Shift+F5", Key(0x74, 0, kNum | kShift), "\x1b[15;2~"},
      {"F12", Key(0x7B, 0, kNum), "\x1b[24~"},
      {"keypad +", Key(0x6B, u'+', kNum), "\x1bOk"},
      {"keypad -", Key(0x6D, u'-', kNum), "\x1bOm"},
  };
  for (const Case& c : cases) {
    std::vector<KeyStroke> got = Translate(c.event);
    // Exactly one stroke is required before got[0] is read.
    ASSERT_EQ(got.size(), 1u) << c.what;
    KeyStroke want = FromTerminal(c.terminal);
    EXPECT_EQ(got[0].code, want.code) << c.what;
    EXPECT_EQ(got[0].shift, want.shift) << c.what;
  }
}

// The shift-state byte carries the real lock keys, which decide the Polish
// capital of Alt+letter and whether Shift+Ins is paste.
TEST(WindowsInput, LockKeysReachTheShiftState) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    uint16_t code;
    uint8_t shift;
  };
  // The expected shift bytes add up from the bits these cases vary: 0x20 Num Lock, 0x40 Caps Lock,
  // 0x10 Scroll Lock, 0x08 Alt, 0x03 Shift, so 0x2B = 0x20 + 0x08 + 0x03. In the AltGr cases
  // StrokeOf has cleared Ctrl and Alt, leaving only Shift and the locks.
  const Case cases[] = {
      {"Alt+Shift+A, Num Lock on", Key('A', 0, kNum | kLeftAlt | kShift), 0x1E00, 0x2B},
      {"Alt+Shift+A, Num Lock off", Key('A', 0, kLeftAlt | kShift), 0x1E00, 0x0B},
      {"Alt+A, Caps and Num Lock on", Key('A', 0, kNum | kCapsLock | kLeftAlt), 0x1E00, 0x68},
      {"Shift+Ins, Num Lock on", Key(0x2D, 0, kNum | kShift | kEnhanced), key::kIns, 0x23},
      {"Shift+Ins, Num Lock off", Key(0x2D, 0, kShift | kEnhanced), key::kIns, 0x03},
      {"Scroll Lock", Key('B', u'b', kScrollLock), 0x3062, 0x10},
      {"Polish letter, Num Lock off", Key('L', u'\u0142', kRightAlt | kLeftCtrl), 0x0088, 0x00},
      {"Polish capital with Shift", Key('Z', u'\u017B', kNum | kRightAlt | kLeftCtrl | kShift), 0x00BD,
       0x23},
  };
  for (const Case& c : cases) {
    std::vector<KeyStroke> got = Translate(c.event);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].code, c.code) << c.what;
    EXPECT_EQ(got[0].shift, c.shift) << c.what;
  }
}

TEST(WindowsInput, ReleasesModifiersRepeatsAndAltCodes) {
  ConsoleKeyEvent up = Key('A', u'a', kNum);
  up.key_down = false;
  // A release of a key other than Alt gives nothing, even with a character.
  EXPECT_TRUE(Translate(up).empty());
  for (uint16_t modifier : {0x10, 0x11, 0x12, 0x14, 0x90, 0xA0, 0xA5, 0x5B}) {
    EXPECT_TRUE(Translate(Key(modifier, 0, kNum | kShift)).empty()) << modifier;
  }
  // A character the code page lacks (the euro sign) is not typed.
  EXPECT_TRUE(Translate(Key('E', u'\u20AC', kNum | kRightAlt | kLeftCtrl)).empty());
  // A key held down: one stroke per repeat.
  ConsoleKeyEvent held = Key(0x28, 0, kNum | kEnhanced);
  held.repeat = 3;
  // repeat 3 yields three equal strokes; shift 0x20 is Num Lock alone.
  EXPECT_EQ(Translate(held), std::vector<KeyStroke>(3, KeyStroke{key::kDown, 0x20}));
  // Alt + keypad 0 1 6 5: the character comes with the release of Alt.
  ConsoleKeyEvent alt_up = Key(0x12, u'\u0105', kNum);
  alt_up.key_down = false;
  // The release is of Alt (0x12) carrying ą; the stroke has no modifiers, only Num Lock.
  EXPECT_EQ(Translate(alt_up), (std::vector<KeyStroke>{KeyStroke{0x00A5, 0x20}}));
}

TEST(WindowsInput, MousePressesReleasesAndTheRest) {
  using namespace console_mouse;
  // One translator serves the whole test, since each result depends on the buttons the previous
  // event left down.
  ConsoleMouseTranslator t;
  auto event = [](int col, int row, uint32_t buttons, uint32_t flags = 0) {
    ConsoleMouseEvent e;
    e.column = col;
    e.row = row;
    e.buttons = buttons;
    e.flags = flags;
    return e;
  };
  MouseRecord r;
  ASSERT_TRUE(t.Translate(event(5, 3, kLeftButton), &r));
  EXPECT_EQ(r.buttons, 1);
  EXPECT_EQ(r.column, 5);
  EXPECT_EQ(r.row, 3);
  // Moving with left still held changes no button, so nothing is reported.
  EXPECT_FALSE(t.Translate(event(6, 3, kLeftButton, kMoved), &r));  // dragging
  ASSERT_TRUE(t.Translate(event(6, 3, kLeftButton | kRightButton), &r));
  EXPECT_EQ(r.buttons, 3);
  ASSERT_TRUE(t.Translate(event(6, 3, 0), &r));  // both released
  EXPECT_EQ(r.buttons, 0);
  EXPECT_FALSE(t.Translate(event(7, 3, 0, kMoved), &r));
  // Wheel data in the high bits of buttons is ignored: the event is dropped before any button
  // comparison.
  EXPECT_FALSE(t.Translate(event(7, 3, 0x00780000, kWheeled), &r));
  // After the release down_ is 0, so right with the double-click flag is a plain press of 2.
  ASSERT_TRUE(t.Translate(event(0, 0, kRightButton, kDoubleClick), &r));
  EXPECT_EQ(r.buttons, 2);
  // Column 80 is past the last of 80 columns, but both buttons are still stored as down, so the
  // next event is a release, dropped because row 25 is past the last row.
  EXPECT_FALSE(t.Translate(event(80, 10, kLeftButton | kRightButton), &r));  // beside the screen
  EXPECT_FALSE(t.Translate(event(3, 25, 0), &r));
}

}  // namespace
}  // namespace qz
