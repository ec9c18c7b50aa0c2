#include "app/program.h"

#include <gtest/gtest.h>

#include "app/usage.h"
#include "platform/exit_request.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

// The run as if the user started it from the wizard with both start items
// cleared: the frame's own start-up and end, no transfer.
Stages NoTransferStages() {
  Stages s = DefaultStages();
  s.run_wizard = [](Context& ctx) {
    ctx.run.options.start_items = 0;
    return true;
  };
  return s;
}

// The program started from a directory of the temporary tree, with `args`
// after the program's own path.
class ProgramTest : public ::testing::Test {
 protected:
  void Start(const std::string& program_dir, std::vector<Text> args = {}) {
    env.process.program_path = env.Path(program_dir + "/qz18-19.EXE");
    env.process.args = {env.process.program_path};
    for (const Text& a : args) env.process.args.push_back(a);
  }
  std::string Row(int row) { return env.Row(row); }
  Screen& screen() { return env.console.screen(); }

  TestEnv env;
};

TEST_F(ProgramTest, HeaderRuleClosingLineSummaryAndEnd) {
  Start("RUR_2019");
  env.WriteFile("RUR_2019/SPISFIRM.DAT", "");
  // With no key to read, the run stops at "Nacisnij Enter": the screen shows
  // the run up to there. The proposed new installation is the program's
  // directory without its drive letter: on the current drive, which the
  // run is given.
  {
    ScopedCurrentDir in_test_dir(Utf8Path(env.dir.native()));
    EXPECT_THROW(RunProgram(env.ctx, NoTransferStages()), ScriptExhausted);
  }
  EXPECT_EQ(Cp852ToUtf8(screen().RowText(1)),
            " PROGRAM DO PRZEPCHNIĘCIA DANYCH RUR_QZ Z ROKU 2018 NA 2019 1.05(x86)           ");
  EXPECT_EQ(screen().AttrAt(2, 1), 10);
  EXPECT_EQ(screen().RowText(2), Text(79, '\xC4') + " ");
  EXPECT_EQ(screen().AttrAt(1, 2), 15);
  EXPECT_EQ(Row(3), std::string(80, ' '));
  EXPECT_EQ(Row(4), std::string(80, ' '));
  EXPECT_EQ(Row(5).substr(0, 47), "Koniec pracy kopiera danych RUR_QZ na rok 2019 ");
  // The summary, after an empty line, ends with where the run's record is.
  EXPECT_EQ(Row(6), std::string(80, ' '));
  EXPECT_NE(Row(7).find("PODSUMOWANIE"), std::string::npos);
  EXPECT_EQ(Row(14).substr(0, 17), "Zapis przebiegu: ");
  // A long path goes on on the next row.
  const std::string record = WithNativeSeparators("qz18-19/2019-01-02_10-00-00.log");
  const int end = Row(14).find(record) != std::string::npos ? 15 : 16;
  EXPECT_NE((Row(14).substr(0, 79) + Row(15)).find(record), std::string::npos) << Row(14) << Row(15);
  EXPECT_EQ(Row(end).substr(0, 15), "Nacisnij Enter ");
  EXPECT_EQ(screen().AttrAt(1, end), 7);
  EXPECT_EQ(screen().cursor_col(), 15);
  EXPECT_EQ(screen().cursor_row(), end);
  EXPECT_EQ(screen().title(), "qzTarvo - Konwerter 2018-2019");
  EXPECT_EQ(env.ctx.run.paths.source_root, WithNativeSeparators("/RUR_2018/"));
  // The program's directory without its drive letter, where it has one.
  Text program_dir = env.Path("RUR_2019/");
  EXPECT_EQ(env.ctx.run.paths.target_root,
            program_dir[1] == ':' ? program_dir.substr(2) : program_dir);
  EXPECT_EQ(env.ctx.run.paths.program_dir, program_dir);
}

TEST_F(ProgramTest, KeyEndsWithClearScreenAndLeavesTheSummaryOnTheTerminal) {
  Start("RUR_2019");
  env.console.TypeAhead("Enter \"x\"");
  EXPECT_EQ(RunProgram(env.ctx, NoTransferStages()), 0);
  EXPECT_EQ(env.console.pending(), 0u);
  // The screen is cleared; the summary goes to the terminal's own lines,
  // which stay once the program has given the screen back.
  const std::vector<Text>& printed = env.console.printed();
  ASSERT_EQ(printed.size(), 8u);
  EXPECT_NE(printed[0].find("PODSUMOWANIE"), Text::npos);
  EXPECT_EQ(printed.back().substr(0, 17), "Zapis przebiegu: ");
  for (int row = 9; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
}

TEST(RunModeTest, TheSwitchIsTakenOutWhereverItIs) {
  struct Case {
    std::vector<Text> args;
    RunMode mode;
    std::vector<Text> left;
  };
  const Case cases[] = {
      {{"qz", "/podglad", "D:/RUR_2019/"}, RunMode::kPreview, {"qz", "D:/RUR_2019/"}},
      {{"qz", "D:/RUR_2019/", "--preview"}, RunMode::kPreview, {"qz", "D:/RUR_2019/"}},
      {{"qz", "-Podgl\xA5" "d"}, RunMode::kPreview, {"qz"}},
      {{"qz", "/COFNIJ", "/kprspis:F.DAT"}, RunMode::kUndo, {"qz", "/kprspis:F.DAT"}},
      {{"qz", "--undo"}, RunMode::kUndo, {"qz"}},
      {{"qz", "D:/RUR_2019/", "/kprspis:F.DAT"}, RunMode::kRun, {"qz", "D:/RUR_2019/", "/kprspis:F.DAT"}},
      {{"/podglad"}, RunMode::kRun, {"/podglad"}},  // the program's own path is no switch
  };
  for (const Case& c : cases) {
    std::vector<Text> args = c.args;
    EXPECT_EQ(TakeRunMode(&args), c.mode) << c.args.back();
    EXPECT_EQ(args, c.left);
  }
}

TEST_F(ProgramTest, QuestionMarkShowsUsage) {
  for (const char* arg : {"?", "/?", "a?b", "--help", "-h"}) {
    TestEnv e;
    e.process.args = {"/opt/qz/qz18-19", arg};
    e.console.Type("Enter");
    EXPECT_EQ(RunProgram(e.ctx, NoTransferStages()), 0) << arg;
    ASSERT_EQ(e.console.printed(), UsageText()) << arg;
    EXPECT_EQ(e.console.printed()[4], "Uruchom qz18-19 [Katalog_danych_,2019]");
    EXPECT_EQ(e.Row(1), std::string(80, ' ')) << arg;  // no header: the run never began
    EXPECT_EQ(e.console.screen().title(), "qzTarvo - Konwerter 2018-2019");
  }
}

TEST_F(ProgramTest, FirstParameterIsTheTargetUnlessTheLocationFileSaysOtherwise) {
  Start("BIN", {"/kprspis:FIRMY.DAT"});
  env.console.Type("Enter");
  RunProgram(env.ctx, NoTransferStages());
  EXPECT_EQ(env.ctx.run.paths.target_root, "/kprspis:FIRMY.DAT");

  TestEnv e;
  e.process.program_path = e.Path("BIN/qz18-19.EXE");
  e.process.args = {e.process.program_path, "/dane/2019/"};
  e.WriteFile("BIN/qz18-19.PTH", "[PATHS]\r\nRUR_2019=/z/pliku\r\n");
  e.WriteFile("BIN/qz18-19.LST", "ZESTAW.TXT\r\n" + std::string(40, 'L') + "\r\n");
  e.console.Type("Enter");
  EXPECT_EQ(RunProgram(e.ctx, NoTransferStages()), 0);
  EXPECT_EQ(e.ctx.run.paths.target_root, "/z/pliku" + Text(1, kPathSep));
  EXPECT_EQ(e.ctx.run.paths.source_root, WithNativeSeparators("/RUR_2018/"));
  // A name longer than 25 characters is kept whole, to be refused later.
  std::vector<Text> want = {"ZESTAW.TXT", Text(40, 'L')};
  EXPECT_EQ(e.ctx.run.extra_files, want);
}

TEST_F(ProgramTest, DriveLetterIsDroppedFromTheProposedTarget) {
  struct Case {
    const char* program;
    const char* target;
  } cases[] = {
      {"D:/RUR_2019/qz18-19.EXE", "/RUR_2019/"},
      {"/RUR_2019/qz18-19.EXE", "/RUR_2019/"},
      {"qz18-19.EXE", ""},
  };
  for (const Case& c : cases) {
    TestEnv e;
    e.process.program_path = c.program;
    e.console.Type("Enter");
    // A relative target is the current directory: the run's record goes
    // into the test's own.
    ScopedCurrentDir in_test_dir(Utf8Path(e.dir.native()));
    RunProgram(e.ctx, NoTransferStages());
    EXPECT_EQ(e.ctx.run.paths.target_root, c.target) << c.program;
  }
}

TEST_F(ProgramTest, StartItemsChooseTheStages) {
  struct Case {
    uint16_t start_items;
    uint16_t global_items;
    bool started;
    const char* want;
  } cases[] = {
      {0x0003, 0x06D7, true, "GF"},
      {0x0001, 0x06D7, true, "G"},
      {0x0002, 0x06D7, true, "F"},
      {0x0003, 0x0000, true, "F"},  // every global item cleared
      {0x0000, 0x06D7, true, ""},
      {0xFFFF, 0x06D7, false, ""},   // give-up
  };
  for (const Case& c : cases) {
    TestEnv e;
    std::string ran;
    Stages stages;
    stages.run_wizard = [&](Context& ctx) {
      ctx.run.paths.target_root = e.Path("");
      ctx.run.options.start_items = c.start_items;
      ctx.run.options.global_items = c.global_items;
      return c.started;
    };
    stages.transfer_global_data = [&](Context&) { ran += "G"; };
    stages.run_firm_transfers = [&](Context& ctx) {
      ran += "F";
      ctx.log.Line("firmy");
    };
    EXPECT_THROW(RunProgram(e.ctx, stages), ScriptExhausted);
    EXPECT_EQ(ran, c.want) << c.start_items << "/" << c.global_items;
    bool closing = e.console.screen().Dump().find("Koniec pracy") != std::string::npos;
    EXPECT_EQ(closing, c.started);
    // After a give-up only "Nacisnij Enter" shows, on the first row below the header.
    if (!c.started) {
      EXPECT_EQ(e.Row(3).substr(0, 15), "Nacisnij Enter ");
    }
  }
}

TEST_F(ProgramTest, TheRunPutsWhatItWroteOnTheDiskBeforeItEnds) {
  Start("RUR_2019");
  env.WriteFile("RUR_2019/SPISFIRM.DAT", "");
  Stages stages = DefaultStages();
  stages.run_wizard = [](Context&) { return true; };
  stages.transfer_global_data = [](Context&) {};
  stages.run_firm_transfers = [](Context&) {};
  // The proposed new installation has no drive letter: the run is given the
  // drive of the test's directory.
  {
    ScopedCurrentDir in_test_dir(Utf8Path(env.dir.native()));
    EXPECT_THROW(RunProgram(env.ctx, stages), ScriptExhausted);
  }
  EXPECT_EQ(env.fs.calls(FsOp::kSync), 1);
  EXPECT_EQ(Row(5).substr(0, 6), "Koniec");

  // A failed sync is said before the closing line.
  TestEnv failing;
  failing.process = env.process;
  failing.WriteFile("RUR_2019/SPISFIRM.DAT", "");
  failing.process.program_path = failing.Path("RUR_2019/qz18-19.EXE");
  failing.process.args = {failing.process.program_path};
  failing.fs.FailNth(FsOp::kSync, 1, dos::kWriteFault);
  {
    ScopedCurrentDir in_test_dir(Utf8Path(failing.dir.native()));
    EXPECT_THROW(RunProgram(failing.ctx, stages), ScriptExhausted);
  }
  EXPECT_TRUE(Cp852ToUtf8(failing.console.screen().RowText(3))
                  .starts_with("Błąd zapisu na dysk: " + std::string(1, kPathSep)))
      << Cp852ToUtf8(failing.console.screen().RowText(3));
  EXPECT_EQ(failing.console.screen().AttrAt(1, 3), 12);
}

TEST_F(ProgramTest, ExitRequestEndsTheRunWithItsCode) {
  Stages stages = NoTransferStages();
  stages.run_wizard = [](Context&) -> bool { throw ExitRequest{255}; };
  EXPECT_EQ(RunProgram(env.ctx, stages), 255);
  EXPECT_EQ(env.console.screen().cursor_shape(), CursorShape::kSmall);
}

TEST_F(ProgramTest, SlowModePausesBeforeTheEnd) {
  Stages stages = NoTransferStages();
  stages.run_wizard = [](Context& ctx) {
    ctx.run.options.slow_mode = true;
    return false;
  };
  env.console.Type("Enter");
  EXPECT_EQ(RunProgram(env.ctx, stages), 0);
  EXPECT_EQ(env.clock.slept_ms(), 1000u);
}

}  // namespace
}  // namespace qz
