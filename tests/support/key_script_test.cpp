/*
 * Checks that key names give the expected codes and shift flags, and that a script mixing names,
 * quoted text and clicks parses into the right records. It also checks that quoted paths
 * round-trip through `QuotedKeyText` and that malformed words throw. Finally it checks how
 * `HeadlessConsole` releases scripted input and typed-ahead input.
 */
#include "support/key_script.h"

#include <gtest/gtest.h>

#include "support/headless_console.h"
#include "text/cp852.h"

namespace qz {
namespace {

// Every expected key carries the NumLock flag, plus any shift flags given by the case.
KeyStroke Key(uint16_t code, uint8_t extra = 0) {
  return KeyStroke{code, static_cast<uint8_t>(shift::kNumLock | extra)};
}

TEST(KeysTest, NamedKeysGiveBiosCodes) {
  struct Case {
    const char* name;
    KeyStroke key;
  };
  const Case cases[] = {
      {"Enter", Key(key::kEnter)},
      {"esc", Key(key::kEsc)},
      {"Shift+Tab", Key(key::kShiftTab, shift::kShift)},
      {"F12", Key(key::kF12)},
      {"PgDn", Key(key::kPgDn)},
      {"Ctrl+W", Key(key::kCtrlW, shift::kCtrl)},
      {"Ctrl+T", Key(key::kCtrlT, shift::kCtrl)},
      {"Ctrl+Enter", Key(key::kCtrlEnter, shift::kCtrl)},
      {"Alt+A", Key(0x1E00, shift::kAlt)},
      {"Alt+1", Key(0x7800, shift::kAlt)},
      {"Alt+Shift+T", Key(0x1400, shift::kAlt | shift::kShift)},
      {"Shift+Ins", Key(key::kIns, shift::kShift)},
      {"Pad+", Key(key::kPadPlus)},
      {"Space", Key(key::kSpace)},
      {"t", Key(0x1474)},
      {"T", Key(0x1454, shift::kShift)},
      {"?", Key(0x353F, shift::kShift)},
  };
  for (const Case& c : cases) {
    auto k = NamedKey(c.name);
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(*k, c.key) << c.name << " gives " << std::hex << k->code;
  }
  EXPECT_FALSE(NamedKey("Hyper+X").has_value());
  EXPECT_FALSE(NamedKey("").has_value());
  // Polish letters come with scan code 0.
  EXPECT_EQ(CharKey(static_cast<uint8_t>("ł"_cp[0])), Key(static_cast<uint8_t>("ł"_cp[0])));
}

TEST(KeyScriptTest, ReadsKeysTextsAndClicks) {
  // The nine records are Tab, four keys from the text (a, space, ł, the escaped quote), three
  // clicks and F5.
  auto recs = ParseKeyScript(" Tab  \"a ł\\\"\" click(12,5) rclick(80,25) bclick(1,1) F5 ");
  ASSERT_EQ(recs.size(), 9u);
  EXPECT_EQ(recs[0].key, Key(key::kTab));
  EXPECT_EQ(recs[1].key.code & 0xFF, 'a');
  EXPECT_EQ(recs[2].key, Key(key::kSpace));
  EXPECT_EQ(recs[3].key.code, static_cast<uint8_t>("ł"_cp[0]));
  EXPECT_EQ(recs[4].key.code & 0xFF, '"');
  ASSERT_EQ(recs[5].kind, InputRecord::Kind::kMouse);
  EXPECT_EQ(recs[5].mouse.buttons, 1);
  EXPECT_EQ(recs[5].mouse.column, 11);
  EXPECT_EQ(recs[5].mouse.row, 4);
  EXPECT_EQ(recs[6].mouse.buttons, 2);
  EXPECT_EQ(recs[7].mouse.buttons, 3);
  EXPECT_EQ(recs[8].key, Key(key::kF5));
}

TEST(KeyScriptTest, QuotedTextTypesBackslashesAndQuotesAsTheyAre) {
  // The path has a doubled leading backslash, embedded quotes and non-ASCII letters, so every
  // escape and the CP852 conversion are exercised.
  const std::string path = "\\\\serwer\\dane \"2019\"\\Łódź\\";
  auto recs = ParseKeyScript("Ctrl+Y " + QuotedKeyText(path) + " Tab");
  Text typed;
  // Skips the first record (Ctrl+Y) and the last (Tab), and rebuilds the text from the low byte of
  // each key code in between.
  for (std::size_t i = 1; i + 1 < recs.size(); ++i) typed.push_back(static_cast<char>(recs[i].key.code & 0xFF));
  EXPECT_EQ(typed, Utf8ToCp852(path));
  EXPECT_EQ(recs.front().key.code, key::kCtrlY);
  EXPECT_EQ(recs.back().key, Key(key::kTab));
}

TEST(KeyScriptTest, RejectsBadWords) {
  // The cases are, in order: an unknown name, an unclosed quote, column 0, a column past the
  // screen, a non-digit, a semicolon for the comma, and a missing ')'.
  for (const char* bad : {"Tab Foo", "\"open", "click(0,5)", "click(81,1)", "click(5x,2)",
                          "click(1;2)", "click(3,4"}) {
    EXPECT_THROW(ParseKeyScript(bad), KeyScriptError) << bad;
  }
}

TEST(HeadlessConsoleTest, QueuesScriptedInputAndThrowsWhenItRunsOut) {
  VirtualClock clock;
  HeadlessConsole c(&clock);
  c.Type("Enter \"x\"");
  EXPECT_EQ(c.pending(), 2u);
  // Scripted keys arrive one per wait, as typed by a user.
  InputRecord r;
  // Both keys are queued, but none has arrived before the first wait.
  EXPECT_FALSE(c.InputPending());
  EXPECT_FALSE(c.ReadInput(&r));
  c.WaitForInput(100);
  ASSERT_TRUE(c.ReadInput(&r));
  EXPECT_EQ(r.key.code, key::kEnter);
  EXPECT_FALSE(c.ReadInput(&r));
  c.WaitForInput(100);
  c.WaitForInput(100);  // a second wait does not bring more than one key
  ASSERT_TRUE(c.ReadInput(&r));
  EXPECT_FALSE(c.InputPending());
  EXPECT_FALSE(c.ReadInput(&r));
  // With the queue empty, waiting throws instead of blocking the test.
  EXPECT_THROW(c.WaitForInput(100), ScriptExhausted);
  // Typed-ahead keys are there at once, before the ones still to come.
  c.Type("Tab");
  // Esc and Enter go ahead of the unarrived Tab and count as arrived, so two reads succeed before
  // any wait.
  c.TypeAhead("Esc Enter");
  EXPECT_TRUE(c.InputPending());
  ASSERT_TRUE(c.ReadInput(&r));
  EXPECT_EQ(r.key.code, key::kEsc);
  ASSERT_TRUE(c.ReadInput(&r));
  EXPECT_EQ(r.key.code, key::kEnter);
  EXPECT_FALSE(c.ReadInput(&r));
  c.WaitForInput(100);
  ASSERT_TRUE(c.ReadInput(&r));
  EXPECT_EQ(r.key.code, key::kTab);
  c.Beep(1200, 30);
  EXPECT_EQ(c.beeps(), std::vector<int>{1200});
  // Beep passes its duration to the virtual clock, so 30 ms of virtual time has passed.
  EXPECT_EQ(clock.slept_ms(), 30u);
  c.SetClipboard("abc");
  EXPECT_EQ(c.Clipboard(), "abc");
  c.PrintLine("usage");
  EXPECT_EQ(c.printed(), std::vector<Text>{"usage"});
}

}  // namespace
}  // namespace qz
