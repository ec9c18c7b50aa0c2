#include "app/usage.h"

#include <gtest/gtest.h>

#include "platform/exit_request.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

TEST(UsageTest, OnlyAQuestionMarkOrHelpAsksForIt) {
  for (const char* arg : {"", "/RUR_2019/", "-help", "/h"}) EXPECT_FALSE(AsksForUsage(arg)) << arg;
}

TEST(UsageTest, TextThenKeyThenExit) {
  TestEnv env;
  env.console.TypeAhead("Enter \"x\"");
  try {
    ShowUsage(env.ctx);
    FAIL() << "usage returned";
  } catch (const ExitRequest& e) {
    EXPECT_EQ(e.code, 0);
  }
  const auto& lines = env.console.printed();
  ASSERT_EQ(lines, UsageText());
  // The whole text stays on the 25-row screen, with the row of the key wait.
  ASSERT_LE(lines.size(), 24u);
  EXPECT_EQ(lines[0], "Program do kopiowania wybranych danych do nowego RUR_QZ.");
  EXPECT_EQ(lines[2], Text(70, '\xC4'));
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[6], "Katalog danych - lokalizacja istniejącego katalogu na rok 2019"_cp);
  EXPECT_EQ(lines[11], "");
  // Then what the program reads besides its directory, and the window it needs.
  for (const char* word : {"/kprspis:", "KPRSPIS", "QZSOUND", "qzTEMP", "RODIVU", "TEMP",
                           "TMP", "/podglad", "--preview", "/cofnij", "--undo", "80 x 25"}) {
    bool found = false;
    for (const Text& line : lines) found = found || line.find(word) != Text::npos;
    EXPECT_TRUE(found) << word;
  }
  // And every line fits its row.
  for (const Text& line : lines) EXPECT_LT(line.size(), 80u) << line;
  EXPECT_EQ(env.console.pending(), 0u);
}

}  // namespace
}  // namespace qz
