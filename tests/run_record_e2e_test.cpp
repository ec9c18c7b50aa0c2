// The run on record, end to end: the demo office converted in-process with
// answers of every kind, its transcript held against what the screen
// showed and its summary against what the run left on disk; and a run
// killed in the middle of a firm, whose transcript holds everything up to
// that moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "firms/firm_list.h"
#include "support/child_process.h"
#include "support/demo_office.h"
#include "support/wizard_test_world.h"

namespace qz {
namespace {

namespace fs = std::filesystem;

// The office lies deep enough for its paths to need more than a row, and
// not deeper than the wizard's 50-character directory fields allow.
const std::string kOffice = "Biuro Saldo/klienci";
const std::string kNote = "» ";

using Snapshot = std::map<std::string, std::string>;

// The transcript's lines (UTF-8, after the byte order mark); a last line
// without its line end is kept with the mark "<no line end>".
std::vector<std::string> TranscriptLines(const std::string& file) {
  EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
  std::vector<std::string> out;
  std::size_t start = 3;
  while (start < file.size()) {
    std::size_t end = file.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(file.substr(start) + "<no line end>");
      break;
    }
    out.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::vector<std::string> LogLinesOf(const std::vector<std::string>& transcript) {
  std::vector<std::string> out;
  for (const std::string& l : transcript) {
    if (!l.starts_with(kNote)) out.push_back(l);
  }
  return out;
}

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The screen rows a log line takes: 79 characters a row.
std::vector<std::string> Rows(const std::string& line) {
  std::vector<std::string> rows;
  std::string row;
  int n = 0;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t len = 1;
    auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0xF0) len = 4; else if (b >= 0xE0) len = 3; else if (b >= 0xC0) len = 2;
    if (n == 79) {
      rows.push_back(TrimRight(row));
      row.clear();
      n = 0;
    }
    row += line.substr(i, len);
    ++n;
    i += len;
  }
  rows.push_back(TrimRight(row));
  return rows;
}

// Whether a frame shows a window (a wizard page, a box, the firm list)
// over the log's rows.
bool ShowsAWindow(WizardWorld& w, std::size_t frame) {
  for (int row = 1; row <= 24; ++row) {
    std::string r = w.FrameRow(frame, row);
    if (r.find("┌") != std::string::npos || r.find("╔") != std::string::npos) return true;
  }
  return false;
}

struct DemoRun {
  DemoRun() {
    demo::WriteDemoOffice(demo::OfficeWriter(Utf8Of(w.Native(kOffice))));
    // The builder's VAT proportion for 2019 is not known yet: it is asked.
    std::string settings = w.Read(Old("WISNIEW/2018_ROK.REK"));
    settings[120] = settings[121] = '\0';
    w.Write(Old("WISNIEW/2018_ROK.REK"), settings);
    const Text office = w.Path(kOffice);
    w.Write("BIN/qz18-19.PTH", "[PATHS]\r\nRUR_2018=" + office + "/RUR_2018\r\n");
    w.process.args = {w.process.program_path, office + "/RUR_2019/"};
    w.ctx.run.paths = RunSettings().paths;
  }
  // Two files of the new program directory already there, one that
  // cannot be written.
  void PrepareNewProgramDirectory() {
    w.Write(New("#BIN990/baza_ff.txt"), "stare F2\r\n");
    w.Write(New("#BIN990/KOLORY.QZ"), "stare kolory");
    fs::create_directories(w.Native(New("#BIN990/OPERATOR.REK")));
  }
  std::string Old(const std::string& rel) { return kOffice + "/RUR_2018/" + rel; }
  std::string New(const std::string& rel) { return kOffice + "/RUR_2019/" + rel; }
  // Every file below the new installation, by path, with its bytes.
  Snapshot NewFiles() {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(w.Native(New("")))) {
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), w.Native(New(""))).generic_string();
      s[rel] = w.Read(New(rel));
    }
    return s;
  }
  std::string TranscriptFile() {
    const fs::path dir = w.Native(New("qz18-19"));
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() == ".log") logs.push_back(e.path());
    }
    EXPECT_EQ(logs.size(), 1u);
    std::ifstream in(logs.at(0), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  WizardWorld w;
};

// The keys of a whole run of the demo office with an answer of every kind.
const char kWholeRun[] =
    // Pages 1 and 2 as they are; page 3: ask about every person, and about
    // every PID-5 and PIT-28 person; page 4: start.
    "PgDn PgDn Tab Down Down Space Tab Down Space PgDn F5 "
    // Global data: replace "baza_ff.txt", keep "KOLORY.QZ", see the error
    // of "OPERATOR.REK".
    "w z Enter "
    // The repair warning of the detection; the firm list without the florist.
    "Enter Down Down Down Space F5 "
    // The bakery: the 2019 settings; three persons: yes, no, yes to all;
    // the family member of the person left behind.
    "n t n w Enter "
    // The builder: the VAT proportion for 2019, the open December; persons
    // yes, no, yes; PID-5 yes, PIT-28 no; the contract of a stranger.
    "Ctrl+Y \"23\" Enter Enter t n t t n Enter "
    // The end.
    "Enter";

TEST(RunRecordE2eTest, TranscriptMatchesTheScreenAndTheSummaryMatchesTheDisk) {
  DemoRun r;
  WizardWorld& w = r.w;
  r.PrepareNewProgramDirectory();
  Snapshot before = r.NewFiles();
  w.console.Type(kWholeRun);
  int code = -1;
  try {
    code = RunProgram(w.ctx, DefaultStages());
  } catch (const ScriptExhausted&) {
    std::string frames;
    for (std::size_t f = w.console.frames.size() > 4 ? w.console.frames.size() - 4 : 0;
         f < w.console.frames.size(); ++f) {
      frames += w.Screen(static_cast<int>(f)) + "----\n";
    }
    FAIL() << "the keys ran out here:\n" << frames << w.Screen();
  }
  EXPECT_EQ(code, 0);
  ASSERT_EQ(w.console.pending(), 0u) << w.Screen();

  const std::vector<std::string> transcript = TranscriptLines(r.TranscriptFile());
  const std::vector<std::string> log = LogLinesOf(transcript);

  // Every screen the user answered on shows the log's rows as the
  // transcript's lines make them: whole lines, wrapped at column 79. The
  // last row may still wait for its answer.
  std::vector<std::string> rows;
  for (const std::string& line : log) {
    for (const std::string& row : Rows(line)) rows.push_back(row);
  }
  int compared = 0;
  bool wrapped_seen = false;
  for (std::size_t f = 0; f < w.console.frames.size(); ++f) {
    if (ShowsAWindow(w, f)) continue;
    std::vector<std::string> shown;
    for (int row = 3; row <= 23; ++row) shown.push_back(TrimRight(w.FrameRow(f, row)));
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    // The closing key press comes after the transcript has ended.
    if (!shown.empty() && shown.back() == "Nacisnij Enter") shown.pop_back();
    if (shown.empty()) continue;
    bool found = false;
    for (std::size_t at = 0; at + shown.size() <= rows.size() && !found; ++at) {
      found = std::equal(shown.begin(), shown.end() - 1, rows.begin() + static_cast<long>(at)) &&
              rows[at + shown.size() - 1].starts_with(shown.back());
    }
    EXPECT_TRUE(found) << "frame " << f << ":\n" << w.Screen(static_cast<int>(f));
    ++compared;
    for (const std::string& s : shown) wrapped_seen |= s.size() >= 79;
  }
  EXPECT_GE(compared, 10);
  EXPECT_TRUE(wrapped_seen);
  // Each long line is in the transcript whole.
  const std::string kopiuj = "Kopiuje " + Cp852ToUtf8(w.Path(r.Old("ZLOTYKLO/2019K880.1")));
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) {
    return l == kopiuj + "  2 pozycji ...";
  }));

  // The answers, after their questions.
  auto has = [&](const std::string& line) {
    return std::find(transcript.begin(), transcript.end(), line) != transcript.end();
  };
  EXPECT_TRUE(has("---->  Z(n)/W(a) W - zastąp plik"));
  EXPECT_TRUE(has("---->  Z(n)/W(a) Z - zostaw plik"));
  EXPECT_TRUE(has(" B-2018 N-2019, A-wszyskie następne na N  (B/N/A) ?  N - dane roku 2019"));
  EXPECT_TRUE(has("osoba: Wójcik Stanisław Przenieść T/N /W  ?  T - tak"));
  EXPECT_TRUE(has("osoba: Kowalczyk Agnieszka Przenieść T/N /W  ?  N - nie"));
  EXPECT_TRUE(
      has("osoba: Mazur Paweł Przenieść T/N /W  ?  W - tak, i następne osoby tej firmy bez pytania"));
  EXPECT_TRUE(has("» Pytanie: Firma rozliczała  VAT w proporcji 73% / a zakładana na 2019 wynosi 0% ? "
                  "/ Podaj właściwą: - odpowiedź: \"23\" (Enter)"));
  EXPECT_TRUE(std::any_of(transcript.begin(), transcript.end(), [](const std::string& l) {
    return l.ends_with(" Przenieść T/N ?  T - tak");
  }));
  EXPECT_TRUE(std::any_of(transcript.begin(), transcript.end(), [](const std::string& l) {
    return l.ends_with(" Przenieść T/N ?  N - nie");
  }));

  // The heading and the wizard's choices.
  EXPECT_EQ(transcript[0], kNote + "qz18-19 - przebieg konwersji danych RUR_QZ z roku 2018 na 2019");
  EXPECT_TRUE(has(kNote + "Wersja programu: 1.05(x86)"));
  EXPECT_TRUE(has(kNote + "Początek: 2019-01-02 10:00:00"));
  EXPECT_TRUE(has(kNote + "*) Dane - przenieś: pytaj sie o każdego"));
  EXPECT_TRUE(has(kNote + "**) z PID-5 - przenieś: pytaj sie o każdego"));

  // The summary against the disk.
  Snapshot after = r.NewFiles();
  int created = 0, replaced = 0, unchanged = 0;
  for (const auto& [path, bytes] : after) {
    if (path == "SPISFIRM.DAT" || path.starts_with("qz18-19/")) continue;
    auto old = before.find(path);
    if (old == before.end()) {
      ++created;
    } else {
      ++(old->second == bytes ? unchanged : replaced);
    }
  }
  const CopyTally& files = w.ctx.copy.tally;
  EXPECT_EQ(files.copied + files.converted, created + replaced);
  EXPECT_EQ(files.overwritten, replaced);
  EXPECT_EQ(files.overwritten, 1);
  EXPECT_EQ(files.kept, unchanged);
  EXPECT_EQ(files.kept, 1);
  EXPECT_EQ(files.appended, 0);
  const std::string list = w.Read(r.New("SPISFIRM.DAT"));
  EXPECT_EQ(list.size(), 3u * firm_list::kRecordSize);

  auto line_after = [&](const std::string& start) {
    auto it = std::find_if(log.begin(), log.end(),
                           [&](const std::string& l) { return l.starts_with(start); });
    return it == log.end() ? std::string() : *it;
  };
  EXPECT_EQ(line_after("Firmy: "), "Firmy: przeniesione 3, nie dokończone 0, z błędami 0");
  EXPECT_EQ(line_after("Pominięte: "),
            "Pominięte: już w 2019 1, bez katalogu 1, zła nazwa katalogu 0, nie wybrane 1");
  EXPECT_EQ(line_after("Pliki: "), "Pliki: skopiowane " + std::to_string(files.copied) +
                                       ", przekonwertowane " + std::to_string(files.converted) +
                                       ", dopisane 0");
  EXPECT_EQ(line_after("Pliki już"), "Pliki już istniejące: zostawione 1, zastąpione 1");
  EXPECT_EQ(line_after("Błędy: "), "Błędy: 1");
  EXPECT_TRUE(has(kNote + "  Kwiaciarnia Bratek A. Zając (BRATEK)"));
  EXPECT_TRUE(has(kNote + "  dane globalne, plik " +
                  Cp852ToUtf8(w.Path(r.New("#BIN990/OPERATOR.REK"))) + ": Błąd Utworzenia pliku " +
                  Cp852ToUtf8(w.Path(r.New("#BIN990/OPERATOR.REK")))));
  EXPECT_TRUE(transcript.back().starts_with(kNote + "Koniec: 2019-01-02 "));
  // The summary is left on the terminal, ending with where the transcript is.
  const std::vector<Text>& printed = w.console.printed();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(Cp852ToUtf8(printed.back()),
            "Zapis przebiegu: " + Cp852ToUtf8(w.Path(r.New("qz18-19/2019-01-02_10-00-00.log"))));
}

// A console on which Esc is typed while the run works, once `when` holds
// (the program looks for typed keys between two files).
class EscWhenConsole : public RecordingConsole {
 public:
  EscWhenConsole(VirtualClock* clock, std::function<bool()> when)
      : RecordingConsole(clock), when_(std::move(when)) {}
  bool InputPending() override {
    if (!fired_ && when_()) {
      fired_ = true;
      TypeAhead("Esc");
    }
    return RecordingConsole::InputPending();
  }
  bool fired() const { return fired_; }

 private:
  std::function<bool()> when_;
  bool fired_ = false;
};

TEST(RunRecordE2eTest, EscStopsTheRunInAFirmAndTheNextRunFinishesIt) {
  DemoRun r;
  WizardWorld& w = r.w;
  const std::string mark = r.New("ZLOTYKLO/QZ18-19.NDK");
  {
    // The bakery is stopped once its staff file is written; "T" confirms.
    EscWhenConsole console(&w.clock, [&] { return w.Exists(r.New("ZLOTYKLO/DANE_PR8.REK")); });
    console.Type("PgDn PgDn PgDn F5 Enter F5 n T Enter");
    Platform platform{w.fs, console, w.clock, w.process};
    Context ctx(platform);
    ASSERT_EQ(RunProgram(ctx, DefaultStages()), 0) << console.screen().Dump();
    ASSERT_TRUE(console.fired());
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_FALSE(w.Exists(r.New("SPISFIRM.DAT")) &&
                 w.Read(r.New("SPISFIRM.DAT")).find("ZLOTYKLO") != std::string::npos);
    EXPECT_TRUE(w.Exists(mark));
    EXPECT_FALSE(w.Exists(r.New("WISNIEW")));
    const std::vector<std::string> t = TranscriptLines(r.TranscriptFile());
    auto has = [&](const std::string& line) { return std::find(t.begin(), t.end(), line) != t.end(); };
    EXPECT_TRUE(has(kNote + "Pytanie: Przerwać konwersję? - odpowiedź: Tak"));
    EXPECT_TRUE(has("Konwersja przerwana na życzenie użytkownika."));
    EXPECT_TRUE(has("Firmy: przeniesione 0, nie dokończone 1, z błędami 0, nie rozpoczęte 3"));
    EXPECT_TRUE(has(kNote + "  Piekarnia \"Złoty Kłos\" s.c. (ZLOTYKLO)"));
    EXPECT_FALSE(has("Koniec pracy kopiera danych RUR_QZ na rok 2019"));
  }
  {
    // The next run offers the bakery again and finishes it: the global
    // files are kept ("N"), only the bakery is chosen.
    VirtualClock clock(LocalTime{2019, 1, 2, 11, 0, 0, 0, 3});
    RecordingConsole console(&clock);
    console.Type("PgDn PgDn PgDn F5 n Enter Ctrl+D Space F5 n Enter");
    Platform platform{w.fs, console, clock, w.process};
    Context ctx(platform);
    ASSERT_EQ(RunProgram(ctx, DefaultStages()), 0) << console.screen().Dump();
    EXPECT_EQ(console.pending(), 0u);
    const std::string list = w.Read(r.New("SPISFIRM.DAT"));
    ASSERT_EQ(list.size(), firm_list::kRecordSize);
    EXPECT_NE(list.find("ZLOTYKLO"), std::string::npos);
    EXPECT_FALSE(w.Exists(mark));
    EXPECT_EQ(ctx.firms.outcomes.carried, std::vector<Text>{"Piekarnia \"Złoty Kłos\" s.c. (ZLOTYKLO)"_cp});
  }
}

// A console that, once its keys have run out, writes the screen into the
// file `dump` and ends the process at once, as a kill of a user who walked
// away from a question would.
class WalkAwayConsole : public RecordingConsole {
 public:
  WalkAwayConsole(VirtualClock* clock, fs::path dump) : RecordingConsole(clock), dump_(std::move(dump)) {}
  void WaitForInput(int ms) override {
    if (pending() == 0) {
      std::string dump;
      for (int row = 1; row <= 25; ++row) dump += screen().RowUtf8(row) + "\n";
      {
        std::ofstream out(dump_, std::ios::binary);
        out << dump;
      }
      std::_Exit(9);
    }
    RecordingConsole::WaitForInput(ms);
  }

 private:
  fs::path dump_;
};

TEST(RunRecordE2eTest, AKilledRunLeavesItsTranscriptUpToThatMoment) {
  DemoRun r;
  r.PrepareNewProgramDirectory();
  const fs::path dump = r.w.Native("screen.txt");
  ChildProcess child([&] {
    // The run stops at the second person of the bakery, its first firm.
    WalkAwayConsole console(&r.w.clock, dump);
    console.Type(
        "PgDn PgDn Tab Down Down Space Tab Down Space PgDn F5 w z Enter "
        "Enter Down Down Down Space F5 n t");
    Platform platform{r.w.fs, console, r.w.clock, r.w.process};
    Context ctx(platform);
    RunProgram(ctx, DefaultStages());
    return 3;  // not reached: the program waits at the question
  });
  EXPECT_NE(child.Result(), 3);
  std::string screen;
  {
    std::ifstream in(dump, std::ios::binary);
    screen.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(screen.empty());

  const std::vector<std::string> transcript = TranscriptLines(r.TranscriptFile());
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.back(), "osoba: Kowalczyk Agnieszka Przenieść T/N /W  ? <no line end>");
  // The screen's rows are the last rows of the transcript's log lines.
  std::vector<std::string> rows;
  for (const std::string& line : LogLinesOf(transcript)) {
    for (const std::string& row : Rows(line)) rows.push_back(row);
  }
  rows.back().erase(rows.back().size() - std::string("<no line end>").size());
  rows.back() = TrimRight(rows.back());
  std::vector<std::string> shown;
  std::size_t start = 0;
  for (int row = 1; row <= 23; ++row) {
    std::size_t end = screen.find('\n', start);
    shown.push_back(TrimRight(screen.substr(start, end - start)));
    start = end + 1;
  }
  while (!shown.empty() && shown.back().empty()) shown.pop_back();
  ASSERT_GE(rows.size(), shown.size());
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), rows.end() - static_cast<long>(shown.size())))
      << screen;
  EXPECT_TRUE(shown.front().starts_with("Kopiowanie  - FIRMA   : Piekarnia"));
  // What came before the firm is there too: the global data and the detection.
  auto has = [&](const std::string& line) {
    return std::find(transcript.begin(), transcript.end(), line) != transcript.end();
  };
  EXPECT_TRUE(has("---->  Z(n)/W(a) Z - zostaw plik"));
  EXPECT_TRUE(has("Napraw plik SPISFIRM.DAT !"));
  EXPECT_TRUE(has("osoba: Wójcik Stanisław Przenieść T/N /W  ?  T - tak"));
}

}  // namespace
}  // namespace qz
