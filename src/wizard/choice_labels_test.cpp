/*
 * Builds one run's settings and checks `DescribeChoices` line by line after converting the lines
 * from CP852 to UTF-8, so the expected strings can be written as ordinary text.
 */
#include "wizard/choice_labels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/cp852.h"

namespace qz {
namespace {

TEST(ChoiceLabelsTest, EveryChoiceIsNamedInWords) {
  RunSettings run;
  run.paths.source_root = "/dane/RUR_2018/";
  run.paths.target_root = "/dane/RUR_2019/";
  run.options.staff_mode = 2;
  // 0x06D7 with bit 0 cleared is 0x06D6: item 0 "nie", item 1 "tak", item 3 "nie".
  run.options.global_items = 0x06D7 & ~0x0001;  // the address base cleared
  run.options.slow_mode = true;
  run.extra_files = {"ZESTAW.TXT", "A.DAT>B.DAT"};
  std::vector<std::string> lines;
  for (const Text& l : DescribeChoices(run, "SPISFIRM.DAT")) lines.push_back(Cp852ToUtf8(l));
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_EQ(lines[0], "Katalog danych 2018: /dane/RUR_2018/");
  EXPECT_EQ(lines[1], "Katalog danych 2019: /dane/RUR_2019/");
  EXPECT_TRUE(has("  Globalnę bazę adresów: nie"));
  EXPECT_TRUE(has("  Bazę Urzędów Skarbowych: tak"));
  EXPECT_TRUE(has("  Dane BIURA do wystawienia rachunków: nie"));
  EXPECT_TRUE(has("  pokazuj powoli szczegóły konwersji: tak"));
  EXPECT_TRUE(has("*) Dane - przenieś: pytaj sie o każdego"));
  // `pid5_mode` is not set here, so its default choice 0 is named "wszystkich".
  EXPECT_TRUE(has("**) z PID-5 - przenieś: wszystkich"));
  EXPECT_TRUE(has("  KM 140 \"Trion\": nie"));
  // The program directories come from the default paths and are added to the first start item.
  EXPECT_TRUE(has("  Dane Globalne z #BIN980 do #BIN990: tak"));
  EXPECT_TRUE(has("Zatrzymywac akcje co firme: nie"));
  EXPECT_TRUE(has("  A.DAT>B.DAT"));
  // One line per item of every group.
  std::size_t items = GlobalItemLabels().size() + FirmItemLabels().size() +
                      Entries2019Labels().size() + ModuleItemLabels().size() +
                      StartItemLabels().size();
  // Every group item gives one "tak" or "nie" line, plus four single flags: the three extra
  // options and the pause flag.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.ends_with(": tak") || l.ends_with(": nie");
                          }),
            static_cast<std::ptrdiff_t>(items + 4));  // and the four flags
}

}  // namespace
}  // namespace qz
