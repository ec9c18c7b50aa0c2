/*
 * Checks the run summary: a full set of facts gives the expected count lines with their colours on
 * screen, and the expected name lists and errors for the transcript. A stopped run gives the stop
 * line and the count of firms not reached.
 */
#include "run/run_summary.h"

#include <gtest/gtest.h>

#include "text/cp852.h"

namespace qz {
namespace {

// Converts CP852 lines to UTF-8 so that expected texts can be written with Polish letters.
std::vector<std::string> Utf8(const std::vector<Text>& lines) {
  std::vector<std::string> out;
  for (const Text& l : lines) out.push_back(Cp852ToUtf8(l));
  return out;
}

TEST(RunSummaryTest, CountsOnScreenNamesInTheTranscript) {
  FirmOutcomes firms;
  firms.carried = {"Alfa (ALFA)", "Beta (BETA)"};
  firms.already_present = {"Delta (DELTA)"};
  firms.missing_dir = {"Omega (OMEGA)"};
  firms.unfinished = {"Gamma (GAMMA)"};
  // The expected lines show the field order: 12 copied, 7 converted, 1 appended, 2 kept and 3
  // overwritten.
  CopyTally files{12, 7, 1, 2, 3, 0};
  std::vector<RunError> errors = {
      {"Gamma (GAMMA)", "/n/GAMMA/A.REK", "Błąd zapisu danych"_cp},
      {"", "", "Brak dostępu do pliku / /n/SPISFIRM.DAT"_cp},
      {"Gamma (GAMMA)", "/n/GAMMA/B.REK", "Błąd odczytu danych"_cp}};
  // 3723000 ms is 1 h 2 min 3 s; transcript_whole keeps its default of true, so the last line is
  // not a warning.
  RunFacts facts{firms, files, errors, 3723000, false, "/n/qz18-19/2019-01-02_08-15-00.log"};

  std::vector<Text> shown;
  std::vector<uint8_t> colours;
  for (const SummaryLine& l : SummaryLines(facts)) {
    shown.push_back(l.text);
    colours.push_back(l.colour);
  }
  EXPECT_EQ(Utf8(shown),
            (std::vector<std::string>{
                "────────────────────────── PODSUMOWANIE ──────────────────────────",
                "Firmy: przeniesione 2, nie dokończone 1, z błędami 1",
                "Pominięte: już w 2019 1, bez katalogu 1, zła nazwa katalogu 0, nie wybrane 0",
                "Pliki: skopiowane 12, przekonwertowane 7, dopisane 1",
                "Pliki już istniejące: zostawione 2, zastąpione 3",
                "Błędy: 3",
                "Czas pracy: 1:02:03",
                "Zapis przebiegu: /n/qz18-19/2019-01-02_08-15-00.log"}));
  // The firm line is 12 because Gamma is unfinished, and the error line is 12 because there are
  // three errors; every other line is 7 or the title's 15.
  EXPECT_EQ(colours, (std::vector<uint8_t>{15, 12, 7, 7, 7, 12, 7, 7}));
  // Each CP852 letter is one byte, so the size in bytes is the width on a screen row.
  for (const Text& l : shown) EXPECT_LE(l.size(), 79u) << Cp852ToUtf8(l);

  // Gamma has two errors but is listed once among the firms with errors; the empty not-reached,
  // unsafe-name and not-chosen lists leave no heading.
  EXPECT_EQ(Utf8(SummaryDetails(facts)),
            (std::vector<std::string>{
                "Firmy przeniesione (2):", "  Alfa (ALFA)", "  Beta (BETA)",
                "Firmy nie dokończone (1):", "  Gamma (GAMMA)",
                "Firmy z błędami (1):", "  Gamma (GAMMA)",
                "Pominięte - katalog firmy już jest w 2019 (1):", "  Delta (DELTA)",
                "Pominięte - brak katalogu firmy w 2018 (1):", "  Omega (OMEGA)",
                "Błędy (3):",
                "  Gamma (GAMMA), plik /n/GAMMA/A.REK: Błąd zapisu danych",
                "  dane globalne: Brak dostępu do pliku / /n/SPISFIRM.DAT",
                "  Gamma (GAMMA), plik /n/GAMMA/B.REK: Błąd odczytu danych"}));
}

TEST(RunSummaryTest, AStoppedRunSaysSoAndCountsTheFirmsNotReached) {
  FirmOutcomes firms;
  firms.unfinished = {"Beta (BETA)"};
  firms.not_reached = {"Gamma (GAMMA)", "Delta (DELTA)"};
  CopyTally files;
  std::vector<RunError> errors;
  // Stopped is true and no errors are given, so the stop line is the second line and the firm line
  // the third.
  RunFacts facts{firms, files, errors, 59999, true, "x.log"};
  std::vector<SummaryLine> lines = SummaryLines(facts);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Cp852ToUtf8(lines[1].text), "Konwersja przerwana na życzenie użytkownika.");
  EXPECT_EQ(Cp852ToUtf8(lines[2].text),
            "Firmy: przeniesione 0, nie dokończone 1, z błędami 0, nie rozpoczęte 2");
  EXPECT_EQ(Cp852ToUtf8(lines.back().text), "Zapis przebiegu: x.log");
  // 59999 ms is cut to 59 s and not rounded up to a minute.
  EXPECT_EQ(ElapsedText(59999), "0:00:59");
}

}  // namespace
}  // namespace qz
