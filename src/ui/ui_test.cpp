/*
 * Tests the screen and keyboard layer through a simulated world: input queued on a fake console is
 * read back as events, and screen cells and attributes are checked after drawing. The cases cover
 * key rewriting, Alt letters, mouse bursts and positions, the idle clock, hint bars and their
 * stacking, the colour file, window drawing and restoring, the wait box's bar and count, the sound
 * switch and the text window. Most tests build a fresh `UiWorld` or `TestEnv`, so no held keys,
 * windows or hint bars carry over from one case to the next.
 */
#include "ui/ui.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/test_env.h"
#include "support/ui_world.h"
#include "text/cp852.h"
#include "ui/hint_bar.h"
#include "ui/wait_box.h"

namespace qz {
namespace {

// Reads one event as a value; each call consumes the next queued input, so calls must follow the
// order in which input was queued.
UiEvent NextEvent(UiWorld& w) {
  UiEvent e;
  w.ui.GetEvent(&e);
  return e;
}

// Alt with a letter key yields a Polish letter in `ch`, with the capital chosen by the shift state
// as the per-case comments show, while `key_code` keeps the raw code and `extended` stays 0.
TEST(UiEventTest, AltLettersGivePolishLettersWithTheCapitalRules) {
  struct Case {
    uint16_t code;
    uint8_t shift_state;
    uint8_t expected;
  };
  const Case cases[] = {
      {0x1E00, 0x28, 0xA5},  // Alt, Num Lock: ą
      {0x1E00, 0x2B, 0xA4},  // Alt + Shift, Num Lock: Ą
      {0x1E00, 0x0B, 0xA5},  // Alt + Shift without Num Lock
      {0x1E00, 0x68, 0xA4},  // Alt, Caps Lock and Num Lock
      {0x1E00, 0x48, 0xA5},  // Alt, Caps Lock without Num Lock
      {0x2600, 0x2B, 0x9D},  {0x2D00, 0x28, 0xAB}, {0x2C00, 0x2B, 0xBD},  // Ł ź Ż
      {0x1800, 0x68, 0xE0},  {0x1900, 0x2B, 0x15}, {0x1900, 0x28, 0x15},  // Ó § §
  };
  // A new world per case, so one case's key can never be read by the next.
  for (const Case& c : cases) {
    UiWorld w;
    w.console.Key(c.code, c.shift_state);
    UiEvent e = NextEvent(w);
    EXPECT_EQ(e.what, UiEvent::kKey);
    EXPECT_EQ(e.extended, 0) << std::hex << c.code;
    EXPECT_EQ(e.ch, c.expected)
        << std::hex << c.code << " shift " << int(c.shift_state);
    EXPECT_EQ(e.key_code, c.code);
  }
}

// Two raw codes are rewritten to Ins and Esc, Shift+Ins becomes `kPaste` only with Num Lock on and
// no Ctrl, and F1 and a plain key pass through unchanged.
TEST(UiEventTest, KeyRewritesAndPaste) {
  struct Case {
    uint16_t code;
    uint8_t shift_state;
    uint16_t expected;
    uint8_t extended;
  };
  const Case cases[] = {
      {0x1709, 0x20, key::kIns, 1},    {0x1011, 0x20, key::kEsc, 0},
      {key::kIns, 0x23, key::kPaste, 1},  // Shift with Num Lock: paste
      {key::kIns, 0x03, key::kIns, 1},    // Shift without Num Lock: plain Ins
      {key::kIns, 0x27, key::kIns, 1},    // Ctrl as well: not paste
      {key::kF1, 0x20, key::kF1, 1},      {0x1E61, 0x20, 0x1E61, 0},
  };
  for (const Case& c : cases) {
    UiWorld w;
    w.console.Key(c.code, c.shift_state);
    UiEvent e = NextEvent(w);
    EXPECT_EQ(e.key_code, c.expected) << std::hex << c.code;
    EXPECT_EQ(e.extended, c.extended) << std::hex << c.code;
    // Extended keys carry a space in `ch`; plain keys carry the low byte of the code, e.g. 0x1E61
    // gives 0x61.
    EXPECT_EQ(e.ch, c.extended ? ' ' : (c.expected & 0xFF));
  }
}

// Console positions are 0-based and event positions 1-based: the press at (4, 2) becomes column 5,
// row 3. In a burst the move is ignored and only the first press is kept, yet a key queued after
// the burst is still delivered. Presses on the first two cells of row 1 give Esc for either
// button.
TEST(UiEventTest, MousePresses) {
  UiWorld w;
  // A burst that has arrived at once.
  w.console.Mouse(0, 10, 10, true);  // a move: ignored
  w.console.Mouse(1, 4, 2, true);
  w.console.Mouse(1, 30, 3, true);   // the rest of the burst: dropped
  w.console.Mouse(2, 30, 3, true);
  w.console.TypeAhead("a");          // a key after it survives
  w.console.Mouse(1, 0, 0);    // top-left cells: Esc
  w.console.Type("b");
  w.console.Mouse(2, 1, 0);
  w.console.Type("b");
  w.console.Mouse(1, 2, 0);    // column 3 is an ordinary press

  UiEvent e = NextEvent(w);
  EXPECT_EQ(e.what, UiEvent::kMouse);
  EXPECT_EQ(e.buttons, 1);
  EXPECT_EQ(e.column, 5);
  EXPECT_EQ(e.row, 3);
  EXPECT_EQ(e.window_column, 5);
  EXPECT_EQ(e.window_row, 3);
  EXPECT_TRUE(NextEvent(w).IsKey(0x1E61));
  EXPECT_TRUE(NextEvent(w).IsKey(key::kEsc));
  // Consumes the "b" typed between the two corner presses.
  NextEvent(w);
  EXPECT_TRUE(NextEvent(w).IsKey(key::kEsc));
  NextEvent(w);
  e = NextEvent(w);
  EXPECT_EQ(e.what, UiEvent::kMouse);
  EXPECT_EQ(e.column, 3);
  EXPECT_EQ(e.row, 1);
}

// The framed box (10, 5)-(30, 15) has its inner area starting at screen (11, 6), so console (10,
// 5), which is screen (11, 6), is window cell (1, 1).
TEST(UiEventTest, MousePositionRelativeToTheCurrentWindow) {
  UiWorld w;
  ASSERT_NE(w.ui.OpenBox("", 0x0F, 0x07, 0x02, true, 10, 5, 30, 15), nullptr);
  w.console.Mouse(1, 10, 5);  // screen (11, 6): first inner cell
  UiEvent e = NextEvent(w);
  EXPECT_EQ(e.window_column, 1);
  EXPECT_EQ(e.window_row, 1);
}

// Twenty idle polls of 64 ms make 1280 ms, enough for the clock on row 1, column 73, to move on a
// second before the key arrives.
TEST(UiEventTest, ClockRunsWhileIdle) {
  UiWorld w;
  w.console.idle_polls = 20;  // 20 x 64 ms
  w.console.Type("a");
  NextEvent(w);
  EXPECT_EQ(w.Seg(1, 73, 8), "10:00:01");
  EXPECT_EQ(w.screen().AttrAt(73, 1), 0x0F);
}

// The bar's items sit on row 25 separated by "│", in colour 0x70. F5 and Esc give their commands
// while F6, which no item has, stays a key. A press on an item's cells gives its command; a press
// on a separator is an ordinary mouse event. Expected order: 0x1001, 0x1004, F6, 0x1001, F6,
// mouse, F6, 0x1004.
TEST(HintBarTest, ItemsGiveTheirCommandsByKeyAndByMouse) {
  UiWorld w;
  HintBar bar(w.ui, NewHint("F5 - dalej", key::kF5, 0x1001, NewHint("Esc - wyjście"_cp, key::kEsc, 0x1004)));
  EXPECT_EQ(w.Seg(25, 1, 30), " F5 - dalej│Esc - wyjście│    ");
  EXPECT_EQ(w.screen().AttrAt(1, 25), 0x70);
  w.console.Type("F5 Esc F6");
  w.console.Mouse(1, 1, 24);   // column 2: "F"
  w.console.Type("F6");
  w.console.Mouse(1, 11, 24);  // column 12: the "│" after the first item
  w.console.Type("F6");
  w.console.Mouse(1, 12, 24);  // column 13: "E" of the second item
  UiEvent e = NextEvent(w);
  EXPECT_EQ(e.what, UiEvent::kCommand);
  EXPECT_EQ(e.command, 0x1001);
  EXPECT_EQ(NextEvent(w).command, 0x1004);
  EXPECT_TRUE(NextEvent(w).IsKey(key::kF6));
  EXPECT_EQ(NextEvent(w).command, 0x1001);
  // Skips the F6 that follows the first mouse command.
  NextEvent(w);
  e = NextEvent(w);
  EXPECT_EQ(e.what, UiEvent::kMouse);
  NextEvent(w);
  EXPECT_EQ(NextEvent(w).command, 0x1004);
}

// Only the newest bar is shown; closing it brings back the one beneath, and closing the last
// blanks row 25 and leaves no current bar.
TEST(HintBarTest, StackedBarsComeBackInTurn) {
  UiWorld w;
  auto first = std::make_unique<HintBar>(w.ui, NewHint("pierwszy", 0, 0));
  auto second = std::make_unique<HintBar>(w.ui, NewHint("drugi", 0, 0));
  EXPECT_EQ(w.Seg(25, 1, 8), " drugi│ ");
  second->Close();
  EXPECT_EQ(w.Seg(25, 1, 11), " pierwszy│ ");
  EXPECT_EQ(w.ui.current_hint(), first.get());
  first->Close();
  EXPECT_EQ(w.Row(25), std::string(80, ' '));
  EXPECT_EQ(w.ui.current_hint(), nullptr);

  // A bar closed beneath another one is skipped when the upper one closes.
  auto lower = std::make_unique<HintBar>(w.ui, NewHint("dolny", 0, 0));
  auto upper = std::make_unique<HintBar>(w.ui, NewHint("górny"_cp, 0, 0));
  // Destroying the lower bar while the upper one is open means the upper one's `Close` must not
  // return to it.
  lower.reset();
  upper->Close();
  EXPECT_EQ(w.ui.current_hint(), nullptr);
  EXPECT_EQ(w.Row(25), std::string(80, ' '));
}

// The file is used only when it is present, has enough bytes and its first four bytes are not all
// zero; a single non-zero first byte is enough. The file is written as "KOLORY.QZ" and still
// found. In every case, loaded or not, the label and input pairs and the log's normal colour
// follow the resulting set.
TEST(ColoursTest, ColoursFile) {
  const ColourSet defaults;
  const std::string valid = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B";
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    bool loaded;
  };
  const Case cases[] = {
      {"missing", false, "", false},
      {"short", true, "\x01\x02\x03\x04\x05", false},
      {"all zero", true, std::string(11, '\0'), false},
      {"first four zero", true, std::string(4, '\0') + "\x05\x06\x07\x08\x09\x0A\x0B", false},
      {"valid", true, valid, true},
      {"only the first byte set", true, "\x1E" + std::string(10, '\0'), true},
  };
  for (const Case& c : cases) {
    TestEnv env;
    if (c.present) env.WriteFile("KOLORY.QZ", c.bytes);
    env.ctx.ui.LoadColours(env.dir.path(), env.ctx.log);
    const ColourSet& got = env.ctx.ui.colours();
    if (!c.loaded) {
      EXPECT_EQ(got, defaults) << c.name;
    } else {
      for (int i = 0; i < ColourSet::kCount; ++i) {
        EXPECT_EQ(got[i], static_cast<uint8_t>(c.bytes[static_cast<std::size_t>(i)])) << c.name;
      }
    }
    EXPECT_EQ(env.ctx.log.normal_colour(), got[0]) << c.name;
    EXPECT_EQ(env.ctx.ui.label_pair().normal, got[0]);
    EXPECT_EQ(env.ctx.ui.label_pair().focused, got[1]);
    EXPECT_EQ(env.ctx.ui.input_pair().normal, got[2]);
    EXPECT_EQ(env.ctx.ui.input_pair().focused, got[3]);
  }
}

// The first read fails with a read fault, so the defaults must be left untouched.
TEST(ColoursTest, UnreadableFileLeavesTheDefaults) {
  TestEnv env;
  env.WriteFile("kolory.qz", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B");
  env.fs.FailNth(FsOp::kRead, 1, dos::kReadFault);
  env.ctx.ui.LoadColours(env.dir.path(), env.ctx.log);
  EXPECT_EQ(env.ctx.ui.colours(), ColourSet{});
}

// The outer box spans columns 10..21 and rows 4..7, so the inner area is columns 11..20 and rows
// 5..6. Writing at x = 3 starts at column 13, and the twelve letters are cut to eight at column
// 20. Row 3 lies below the two inner rows, so nothing is written there, and the bottom frame is
// unchanged.
TEST(WindowTest, FramedWindowWritesInsideAndRestoresWhatItCovered) {
  UiWorld w;
  w.screen().Write(1, 5, Text(80, 'x'), 0x07);
  Window* win = w.ui.OpenBox("Tytul", 0x0F, 0x07, 0x02, true, 10, 4, 21, 7);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(w.Seg(4, 10, 12), "┌──Tytul───┐");
  EXPECT_EQ(w.Seg(5, 10, 12), "│          │");
  EXPECT_EQ(w.Seg(7, 10, 12), "└──────────┘");
  EXPECT_EQ(w.screen().AttrAt(13, 4), 0x0F);
  w.ui.WriteAt(0x1F, 3, 1, "abcdefghijkl");  // cut at the right edge
  w.ui.WriteAt(0x1F, 1, 3, "below");         // the inner area has 2 rows
  EXPECT_EQ(w.Seg(5, 10, 12), "│  abcdefgh│");
  EXPECT_EQ(w.screen().AttrAt(13, 5), 0x1F);
  EXPECT_EQ(w.Seg(7, 10, 12), "└──────────┘");
  EXPECT_EQ(w.screen().cursor_shape(), CursorShape::kHidden);

  w.ui.CloseBox(win);
  EXPECT_EQ(w.Row(5), std::string(80, 'x'));
  EXPECT_EQ(w.ui.current_window(), nullptr);
  w.ui.WriteAt(0x07, 1, 5, "abs");  // no window: absolute
  EXPECT_EQ(w.Row(5).substr(0, 4), "absx");
}

// A rectangle reaching column 81 or starting at column 0 does not fit, so it gives null and leaves
// the current window as it was. Closing `b` makes the window opened before it current again.
TEST(WindowTest, WindowsStackAndOffScreenOnesFail) {
  UiWorld w;
  Window* a = w.ui.OpenBox("", 0, 7, 7, true, 1, 1, 40, 20);
  Window* b = w.ui.OpenBox("", 0, 7, 7, false, 5, 5, 10, 10);
  EXPECT_EQ(w.ui.current_window(), b);
  EXPECT_EQ(w.ui.OpenBox("", 0, 7, 7, true, 70, 20, 81, 25), nullptr);
  EXPECT_EQ(w.ui.OpenBox("", 0, 7, 7, true, 0, 1, 10, 5), nullptr);
  EXPECT_EQ(w.ui.current_window(), b);
  w.ui.CloseBox(b);
  EXPECT_EQ(w.ui.current_window(), a);
}

// The box spans (19, 8)-(57, 15). The bar takes row 12, columns 21..55, where `substr(20, 35)`
// starts at 0-based index 20. Step(4) of 10 fills 4 * 35 / 10 = 14 cells, and the count is
// right-aligned in 8 cells on row 14. Step(100) stops at 10, Reset shows a full medium-shade bar,
// and Close restores the screen exactly.
TEST(WaitBoxTest, BarStepsResetsAndStopsAtTheMaximum) {
  UiWorld w;
  Screen before = w.screen();
  auto box = WaitBox::Open(w.ui, 10, "", "Postep");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(w.Seg(8, 19, 39), "┌───────────────Postep────────────────┐");
  EXPECT_EQ(w.Seg(10, 19, 16), "│   Czekaj ...  ");
  EXPECT_EQ(w.screen().AttrAt(23, 10), 0x70);
  EXPECT_EQ(w.screen().RowText(12).substr(20, 35), Text(35, '\xB0'));
  box->Step(4);
  EXPECT_EQ(w.screen().RowText(12).substr(20, 35), Text(14, '\xDB') + Text(21, '\xB0'));
  EXPECT_EQ(w.Seg(14, 21, 8), "       4");
  EXPECT_EQ(w.screen().AttrAt(28, 14), 0x4F);
  box->Step(100);
  EXPECT_EQ(box->current(), 10u);
  EXPECT_EQ(w.screen().RowText(12).substr(20, 35), Text(35, '\xDB'));
  EXPECT_EQ(w.Seg(14, 21, 8), "      10");
  box->Reset();
  EXPECT_EQ(box->current(), 0u);
  EXPECT_EQ(w.screen().RowText(12).substr(20, 35), Text(35, '\xB1'));
  box->Close();
  EXPECT_EQ(w.screen().Dump(), before.Dump());
}

// Adding 3 000 000 000 twice makes 6 000 000 000, which does not fit 32 bits. Counted in 64 bits,
// it stops at the maximum of 4 000 000 000, giving a full bar of 4e9 * 35 / 4e9 = 35 cells. A
// maximum of 0 is stored as 1.
TEST(WaitBoxTest, LargeMaximumDoesNotOverflowAndZeroMaximumIsOne) {
  UiWorld w;
  auto big = WaitBox::Open(w.ui, 4000000000u, "x", "");
  big->Step(3000000000u);
  big->Step(3000000000u);
  EXPECT_EQ(big->current(), 4000000000u);
  EXPECT_EQ(w.screen().RowText(12).substr(20, 35), Text(35, '\xDB'));
  big->Close();
  auto zero = WaitBox::Open(w.ui, 0, "x", "");
  EXPECT_EQ(zero->maximum(), 1u);
}

// Only the exact value "OFF" silences sound; lower case or a trailing space leave it on, as does
// an unset variable. Beep(4000, 2) sleeps 2 * 48 = 96 ms.
TEST(SoundTest, OnlyExactlyOffSilences) {
  struct Case {
    const char* value;
    bool set;
    bool off;
  };
  const Case cases[] = {{"OFF", true, true}, {"off", true, false}, {"OFF ", true, false},
                        {"", false, false}};
  for (const Case& c : cases) {
    UiWorld w;
    if (c.set) w.process.env["QZSOUND"] = c.value;
    w.ui.ReadSoundSwitch();
    EXPECT_EQ(w.ui.sound_off(), c.off) << c.value;
    w.ui.ErrorBeep();
    EXPECT_EQ(w.console.beeps().size(), c.off ? 0u : 1u) << c.value;
  }
  UiWorld w;
  w.ui.Beep(4000, 2);
  EXPECT_EQ(w.clock.slept_ms(), 96u);
}

// With no window current, mouse rows count from the text window's top: console row 4 is screen row
// 5, and 5 - 3 + 1 gives 3.
TEST(TextWindowTest, SaveAndRestore) {
  UiWorld w;
  auto saved = w.ui.SaveTextWindow(1, 3, 80, 24);
  EXPECT_EQ(saved, (std::array<uint8_t, 4>{1, 1, 80, 25}));
  w.console.Mouse(1, 4, 4);
  UiEvent e = NextEvent(w);
  EXPECT_EQ(e.window_row, 3);
  w.ui.RestoreTextWindow(saved);
  EXPECT_EQ(w.ui.text_window(), saved);
}

}  // namespace
}  // namespace qz
