/*
 * Tests RunRecord against a TestEnv: the RecordWorld fixture builds an office folder holding an
 * empty SPISFIRM.DAT, a known workstation and user, and a RunRecord over its own FirmOutcomes and
 * CopyTally. Each test starts the record through Start, drives the shared ProgressLog and UI, and
 * then reads the transcript back through Lines. The transcript checks cover a whole run ending in
 * Finish, a transcript that cannot be created, and an early Abort.
 */
#include "run/run_record.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_env.h"
#include "text/cp852.h"
#include "ui/message_box.h"

namespace qz {
namespace {

// Splits a transcript into lines without their CR LF ends, so that a wrong line end fails the
// comparison as text.
std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> out;
  // The first three bytes are taken to be the byte order mark Transcript::Create writes; a file
  // shorter than three bytes makes substr throw std::out_of_range.
  std::string body = file.substr(3);  // after the byte order mark
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find("\r\n", start);
    if (end == std::string::npos) {
      // A last line with no CR LF gets a visible marker, so a transcript cut off mid-line never
      // equals a list of whole lines.
      out.push_back(body.substr(start) + "<no line end>");
      break;
    }
    out.push_back(body.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

struct RecordWorld {
  RecordWorld() {
    env.WriteFile("RUR_2019/SPISFIRM.DAT", "");
    env.process.workstation = "BIURO-3";
    env.process.user = "ewa";
    env.ctx.log.Clear(true);
  }
  // The run starts in its folder below "RUR_2019/".
  void Start(const std::vector<Text>& choices) {
    place.workstation = Workstation(env.process);
    // The run folder is prepared with the test clock's time, which gives the transcript its name
    // and the heading its start time.
    place.error = PrepareRunFolder(env.fs, env.Path("RUR_2019/"), env.clock.Now(), &place.folder);
    record.Start(env.fs, place, env.process, choices);
  }
  std::string Transcript() {
    // The file name is the test clock's start time, the same moment the heading shows as
    // "Początek: 2019-01-02 10:00:00".
    return env.ReadFile("RUR_2019/qz18-19/2019-01-02_10-00-00.log");
  }
  TestEnv env;
  FirmOutcomes firms;
  CopyTally files;
  RunPlace place;
  // Declared last because members are built in declaration order: env, firms and files must exist
  // before RunRecord keeps references to them.
  RunRecord record{env.clock, env.ctx.log, env.ctx.ui, firms, files};
};

TEST(RunRecordTest, KeepsLogLinesBoxesAndErrorsAndEndsWithTheSummary) {
  RecordWorld w;
  ProgressLog& log = w.env.ctx.log;
  w.Start({"Katalog danych 2018: /a/"});
  log.Line("Kopiowanie  - FIRMA   : Alfa");
  w.firms.in_hand = "Alfa (ALFA)";
  log.Write("osoba: ");
  // The 85 bytes are longer than a screen row; the expected line shows the transcript joining them
  // with the text around them into one line.
  log.Write(Text(85, 'k'));  // longer than a row: the transcript keeps it whole
  w.env.console.Type("Enter");
  // The box comes while "osoba: ..." is still open; the expected output shows its note written
  // only after that line ends, with the "\r" in its text shown as " / " and the spaces around it
  // dropped.
  ErrorBox(w.env.ctx.ui, "Utworzenia katalogu firmy\r  /n/ALFA  ");  // in the middle of a line
  log.Line(" ? T - tak");
  // The log shows only the message, while the error is recorded with the file and with the firm in
  // hand, "Alfa (ALFA)", which the details list under it.
  log.ErrorLine("Błąd zapisu danych"_cp, "/n/ALFA/A.REK");
  w.firms.in_hand.clear();
  w.firms.carried = {"Alfa (ALFA)"};
  w.files.copied = 4;
  // 61000 ms from the start is 61 s, shown as "0:01:01" both in the summary and in the end time.
  w.env.clock.Advance(61000);
  std::vector<Text> shown = w.record.Finish(false);

  std::vector<std::string> lines = Lines(w.Transcript());
  std::vector<std::string> want = {
      "» qz18-19 - przebieg konwersji danych RUR_QZ z roku 2018 na 2019",
      "» Wersja programu: 1.05(x86)",
      "» Stanowisko: BIURO-3, użytkownik ewa",
      "» Początek: 2019-01-02 10:00:00",
      "» Katalog danych 2018: /a/",
      "Kopiowanie  - FIRMA   : Alfa",
      "osoba: " + std::string(85, 'k') + " ? T - tak",
      "» Okno \"Błąd\": Utworzenia katalogu firmy / /n/ALFA - odpowiedź: OK",
      "Błąd zapisu danych",
      "",
      "────────────────────────── PODSUMOWANIE ──────────────────────────",
      "Firmy: przeniesione 1, nie dokończone 0, z błędami 1",
      "Pominięte: już w 2019 0, bez katalogu 0, zła nazwa katalogu 0, nie wybrane 0",
      "Pliki: skopiowane 4, przekonwertowane 0, dopisane 0",
      "Pliki już istniejące: zostawione 0, zastąpione 0",
      "Błędy: 2",
      "Czas pracy: 0:01:01",
      "Zapis przebiegu: " + Cp852ToUtf8(w.env.Path("RUR_2019/qz18-19/2019-01-02_10-00-00.log")),
      "» Firmy przeniesione (1):",
      "»   Alfa (ALFA)",
      "» Firmy z błędami (1):",
      "»   Alfa (ALFA)",
      "» Błędy (2):",
      "»   Alfa (ALFA): Utworzenia katalogu firmy / /n/ALFA",
      "»   Alfa (ALFA), plik /n/ALFA/A.REK: Błąd zapisu danych",
      "» Koniec: 2019-01-02 10:01:01"};
  EXPECT_EQ(lines, want);
  // Eight lines when the run was not stopped: rule, firms, skipped, files, existing files, errors,
  // time and transcript, so index 5 is the error count.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(Cp852ToUtf8(shown[5]), "Błędy: 2");
  // The log showed the summary too; nothing is recorded after the end.
  EXPECT_NE(w.env.console.screen().Dump().find("Czas pracy: 0:01:01"), std::string::npos);
  // A log line after Finish must leave the file unchanged, because the transcript is closed by
  // then.
  log.Line("after the end");
  EXPECT_EQ(Lines(w.Transcript()), want);
}

TEST(RunRecordTest, ATranscriptThatCannotBeCreatedIsSaidAndTheRunGoesOn) {
  RecordWorld w;
  // Only the first create fails, which is the transcript's own; the run folder itself was already
  // prepared.
  w.env.fs.FailNth(FsOp::kCreate, 1, dos::kAccessDenied);
  w.Start({});
  std::string screen = w.env.console.screen().Dump();
  std::string said = "Nie można utworzyć pliku przebiegu pracy " +
                     Cp852ToUtf8(w.env.Path("RUR_2019/qz18-19/2019-01-02_10-00-00.log")) +
                     " (błąd 5)";
  // Only the first 60 bytes of the expected message are looked for on the screen.
  EXPECT_NE(screen.find(said.substr(0, 60)), std::string::npos) << screen;
  // 12 is the same colour run_summary.cpp uses for its warning lines.
  EXPECT_EQ(w.env.console.screen().AttrAt(1, 1), 12);
  w.env.ctx.log.Line("the run goes on");
  std::vector<Text> shown = w.record.Finish(false);
  // The failed creation counts as one of the run's errors although no transcript holds it.
  EXPECT_EQ(Cp852ToUtf8(shown[5]), "Błędy: 1");
  // With no transcript, the last summary line gives the reason with the DOS error number in place
  // of a path.
  EXPECT_EQ(Cp852ToUtf8(shown.back()), "Zapis przebiegu: nie utworzono (błąd 5)");
  // The summary's last line, the one about the transcript, is in the warning colour because the
  // transcript is not whole.
  EXPECT_EQ(w.env.console.screen().AttrAt(1, w.env.ctx.log.row() - 1), 12);
  EXPECT_FALSE(w.env.Exists("RUR_2019/qz18-19/2019-01-02_10-00-00.log"));
}

TEST(RunRecordTest, AnEarlyExitIsNotedAndTheTranscriptClosed) {
  RecordWorld w;
  w.Start({});
  // Text without a line end, so Abort finds the transcript mid-line.
  w.env.ctx.log.Write("Kopiuje A.REK  3 pozycji ...");
  w.record.Abort(255);
  std::vector<std::string> lines = Lines(w.Transcript());
  ASSERT_GE(lines.size(), 6u);
  // With no choices the heading is four lines, so the open log line is the fifth; Abort ends it
  // before its own note.
  EXPECT_EQ(lines[4], "Kopiuje A.REK  3 pozycji ...");
  EXPECT_EQ(lines[5], "» Program zakończony przed końcem konwersji, kod wyjścia 255");
  // The clock was not advanced, so the end time equals the start time.
  EXPECT_EQ(lines.back(), "» Koniec: 2019-01-02 10:00:00");
}

}  // namespace
}  // namespace qz
