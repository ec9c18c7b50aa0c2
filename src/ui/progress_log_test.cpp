#include "ui/progress_log.h"

#include <gtest/gtest.h>

#include "support/headless_console.h"
#include "text/cp852.h"

namespace qz {
namespace {

class ProgressLogTest : public ::testing::Test {
 protected:
  Screen& screen() { return console.screen(); }
  std::string Row(int row) { return screen().RowUtf8(row); }

  VirtualClock clock;
  HeadlessConsole console{&clock};
  bool slow_mode = false;
  ProgressLog log{console, clock, slow_mode};
};

// Keeps what the log hands on: texts in brackets, line ends as "|".
class StreamObserver : public RunObserver {
 public:
  void LogText(TextView text) override { stream += "[" + Text(text) + "]"; }
  void LogLineEnd() override { stream += "|"; }
  void BeforeWait() override { stream += "<wait>"; }
  void Box(TextView, TextView, TextView) override {}
  void Error(TextView message, TextView file) override {
    errors += Text(message) + "@" + Text(file) + ";";
  }
  Text stream;
  Text errors;
};

TEST_F(ProgressLogTest, LongTextGoesOnOnTheNextRow) {
  log.Clear(true);
  log.Write(Text(80, 'x'));  // column 80 is never written
  EXPECT_EQ(Row(1), std::string(79, 'x') + " ");
  EXPECT_EQ(Row(2).substr(0, 2), "x ");
  EXPECT_EQ(log.column(), 2);
  log.Line("");
  log.Write(Text(79, 'y'));  // fills the row exactly: no empty row follows
  EXPECT_EQ(log.row(), 3);
  EXPECT_EQ(log.column(), 80);
  log.SetColour(12);
  log.Write("ab");  // the rest of a line goes on in the colour set for it
  EXPECT_EQ(Row(4).substr(0, 3), "ab ");
  EXPECT_EQ(screen().AttrAt(2, 4), 12);
  log.Line("");
  log.Write("next");
  EXPECT_EQ(Row(5).substr(0, 5), "next ");
}

TEST_F(ProgressLogTest, WrappedLinesScrollLikeOthers) {
  log.Clear(true);
  log.Line("header");
  log.Line("rule");
  for (int i = 1; i <= 20; ++i) log.Line("line " + std::to_string(i));
  Text long_line = "Stwierdzono obecność pliku "_cp + Text(100, 'p') + "/baza_ad8.rek";
  log.Line(long_line);  // 140 characters: rows 21 to 22 after one scroll
  EXPECT_EQ(Row(3).substr(0, 7), "line 3 ");
  EXPECT_EQ(Row(21), Cp852ToUtf8(long_line.substr(0, 79)) + " ");
  EXPECT_EQ(Row(22).substr(0, 62), Cp852ToUtf8(long_line.substr(79)) + " ");
  EXPECT_EQ(log.row(), 23);
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

TEST_F(ProgressLogTest, ObserverSeesTextWholeAndEveryLineEnd) {
  StreamObserver seen;
  log.SetObserver(&seen);
  log.Clear(true);
  log.Write("osoba: ");
  log.Write(Text(90, 'k'));
  log.Write("");
  log.Line(" ? T - tak");
  log.Line("");
  log.Write("cdn - naciśnij dowolny klawisz."_cp);
  console.Type("x");
  log.WaitKey();
  log.Clear(true);  // a line left without its end ends here
  log.Clear(false);
  log.ErrorLine("Błąd odczytu danych"_cp, "A.REK");
  log.CountError();  // an error box tells the observer itself
  EXPECT_EQ(seen.stream, "[osoba: ][" + Text(90, 'k') + "][ ? T - tak]||[" +
                             "cdn - naciśnij dowolny klawisz."_cp + "]<wait>|[" +
                             "Błąd odczytu danych"_cp + "]|");
  EXPECT_EQ(seen.errors, "Błąd odczytu danych@A.REK;"_cp);
  EXPECT_EQ(log.error_count(), 2);
  log.SetObserver(nullptr);
  log.Line("unseen");
  EXPECT_EQ(seen.stream.find("unseen"), Text::npos);
}

TEST_F(ProgressLogTest, EachWriteHasItsOwnColour) {
  log.Clear(true);
  log.SetColour(8);
  log.Write("osoba: 1234");
  log.SetColour(12);
  log.Write("");  // an empty write keeps the colour for the next one
  log.Write("Kowalski"_cp);
  log.Write("!");
  EXPECT_EQ(Row(1).substr(0, 20), "osoba: 1234Kowalski!");
  EXPECT_EQ(screen().AttrAt(1, 1), 8);
  EXPECT_EQ(screen().AttrAt(11, 1), 8);
  EXPECT_EQ(screen().AttrAt(12, 1), 12);
  EXPECT_EQ(screen().AttrAt(19, 1), 12);
  EXPECT_EQ(screen().AttrAt(20, 1), 7);
  EXPECT_EQ(screen().cursor_col(), 21);
  EXPECT_EQ(screen().cursor_row(), 1);
}

TEST_F(ProgressLogTest, AreaScrollsAtThe21stLine) {
  log.SetColour(10);
  log.Clear(true);
  log.Line("header");
  log.Line("rule");
  log.Clear(false);
  EXPECT_EQ(log.row(), 3);
  for (int i = 1; i <= 20; ++i) {
    log.SetColour(12);
    log.Line("line " + std::to_string(i));
  }
  EXPECT_EQ(Row(3).substr(0, 7), "line 1 ");
  EXPECT_EQ(Row(22).substr(0, 8), "line 20 ");
  EXPECT_EQ(log.row(), 23);
  log.SetColour(12);
  log.Line("line 21");
  EXPECT_EQ(Row(1).substr(0, 7), "header ");  // rows 1 and 2 stay
  EXPECT_EQ(Row(2).substr(0, 5), "rule ");
  EXPECT_EQ(Row(3).substr(0, 7), "line 2 ");  // the first line is gone
  EXPECT_EQ(Row(22).substr(0, 8), "line 21 ");
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(log.row(), 23);
  EXPECT_EQ(screen().AttrAt(1, 22), 12);  // lines keep their colours as they move
  EXPECT_EQ(screen().AttrAt(1, 21), 12);
  EXPECT_EQ(screen().AttrAt(9, 22), 7);
  log.Line("line 22");
  EXPECT_EQ(Row(22).substr(0, 8), "line 22 ");
  EXPECT_EQ(Row(21).substr(0, 8), "line 21 ");
}

TEST_F(ProgressLogTest, ScrollingShowsTheShadowWhateverWasDrawnBetweenLines) {
  log.Clear(true);
  log.Line("header");
  log.Line("rule");
  // Plain lines, then a window drawn over the area, then a coloured word,
  // then plain lines again: every scroll leaves rows 3 to 24 showing
  // exactly the shadow, each cell in the colour it was written in.
  for (int i = 1; i <= 60; ++i) {
    if (i == 30) screen().Write(5, 10, "left by a window", 0x1F);
    if (i == 50) log.SetColour(12);
    log.Write("line ");
    log.Line(std::to_string(i));
    for (int row = 3; row <= 24; ++row) {
      ASSERT_EQ(screen().RowText(row), log.ShadowRow(row)) << "line " << i << ", row " << row;
      if (i >= 23) {
        for (int col = 1; col <= 80; ++col) {
          ASSERT_EQ(screen().AttrAt(col, row), log.ShadowColour(col, row));
        }
      }
    }
  }
  // "line " of line 50 in colour 12, its number in the normal colour.
  EXPECT_EQ(Row(12).substr(0, 8), "line 50 ");
  EXPECT_EQ(screen().AttrAt(5, 12), 12);
  EXPECT_EQ(screen().AttrAt(6, 12), 7);
  EXPECT_EQ(screen().AttrAt(5, 13), 7);
  EXPECT_EQ(Row(22).substr(0, 8), "line 60 ");
  EXPECT_EQ(Row(1).substr(0, 7), "header ");
}

TEST_F(ProgressLogTest, ClearBelowTheHeaderKeepsItsCharacters) {
  log.Clear(true);
  log.SetColour(10);
  log.Line("header");
  log.Line("x");
  log.Line("y");
  screen().Write(1, 24, "left by a window", 0x1F);
  log.Clear(false);
  EXPECT_EQ(Row(1).substr(0, 7), "header ");
  EXPECT_EQ(screen().AttrAt(1, 1), 7);  // redrawn in the normal colour
  EXPECT_EQ(Row(3), std::string(80, ' '));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  log.Line("first");
  EXPECT_EQ(Row(3).substr(0, 6), "first ");
  log.Clear(true);
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(log.row(), 1);
}

// An error line starts on a row of its own and is never cut: the name at
// its end must be seen. It counts as one error.
TEST_F(ProgressLogTest, ErrorLinesStandAloneAndWrapWhole) {
  log.Clear(true);
  log.Write("SP= dnia:");
  log.ErrorLine("Błąd zapisu danych do pliku "_cp + Text(100, 'n'));
  EXPECT_EQ(Row(1).substr(0, 10), "SP= dnia: ");
  EXPECT_EQ(log.ShadowRow(2), ("Błąd zapisu danych do pliku "_cp + Text(51, 'n') + " "));
  EXPECT_EQ(log.ShadowRow(3).substr(0, 49), Text(49, 'n'));
  EXPECT_EQ(screen().AttrAt(1, 2), 12);
  EXPECT_EQ(screen().AttrAt(1, 3), 12);
  EXPECT_EQ(log.row(), 4);
  EXPECT_EQ(log.error_count(), 1);
}

TEST_F(ProgressLogTest, NormalColourComesFromTheColourSet) {
  log.SetNormalColour(0x17);
  log.Clear(true);
  log.SetColour(12);
  log.Write("a");
  log.Write("b");
  EXPECT_EQ(screen().AttrAt(1, 1), 12);
  EXPECT_EQ(screen().AttrAt(2, 1), 0x17);
  EXPECT_EQ(screen().AttrAt(40, 10), 0x17);
}

TEST_F(ProgressLogTest, WaitKeyDropsKeysTypedAhead) {
  console.TypeAhead("click(3,3) \"t\" \"a\" F1");
  EXPECT_EQ(log.WaitKey(), 't');
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(screen().cursor_shape(), CursorShape::kHidden);
  console.Type("F5");
  EXPECT_EQ(log.WaitKey(), 0);
  EXPECT_THROW(log.WaitKey(), ScriptExhausted);
}

TEST_F(ProgressLogTest, SlowPauseSleepsOnlyInSlowMode) {
  StreamObserver seen;
  log.SetObserver(&seen);
  log.SlowPause();
  EXPECT_EQ(clock.slept_ms(), 0u);
  slow_mode = true;
  log.SlowPause();
  EXPECT_EQ(clock.slept_ms(), 1000u);
  EXPECT_EQ(seen.stream, "<wait>");  // what was shown is kept before the pause
}

}  // namespace
}  // namespace qz
