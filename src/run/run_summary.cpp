/*
 * Builds the end-of-run summary from one RunFacts: SummaryLines gives the counts as coloured lines
 * for the log, and SummaryDetails gives the names behind those counts and every error for the
 * transcript. Both take the firms with errors from the error list through FirmsWithErrors, so the
 * count on screen and the list in the transcript come from the same data. The texts are CP852
 * bytes, written as `_cp` literals where they hold Polish letters.
 */
#include "run/run_summary.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "text/cp852.h"

namespace qz {

namespace {

// Colours for ordinary lines, the title rule and lines that need the user's attention.
constexpr uint8_t kNormal = 7;
constexpr uint8_t kTitle = 15;
constexpr uint8_t kWarning = 12;

Text Count(int64_t n) { return std::to_string(n); }
// The count of a list of names is its length.
Text Count(const std::vector<Text>& v) { return std::to_string(v.size()); }

// A titled list of names for the transcript, nothing when it is empty.
void AddNames(std::vector<Text>* out, const Text& title, const std::vector<Text>& names) {
  // An empty list adds nothing, so the transcript has no empty headings; a list {"A", "B"} under
  // "Firmy przeniesione" adds "Firmy przeniesione (2):", "  A" and "  B".
  if (names.empty()) return;
  out->push_back(title + " (" + Count(names) + "):");
  for (const Text& n : names) out->push_back("  " + n);
}

}  // namespace

// Milliseconds are cut to whole seconds and the hours never wrap: 3723000 ms is 3723 s, giving
// "1:02:03", and 59999 ms gives "0:00:59".
Text ElapsedText(uint64_t ms) {
  uint64_t s = ms / 1000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llu:%02u:%02u", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return buf;
}

std::vector<Text> FirmsWithErrors(const std::vector<RunError>& errors) {
  std::vector<Text> firms;
  for (const RunError& e : errors) {
    // Errors with no firm belong to the office-wide data and name no firm; a firm already in the
    // list is not added again, so the order is that of each firm's first error.
    if (!e.firm.empty() && std::find(firms.begin(), firms.end(), e.firm) == firms.end()) {
      firms.push_back(e.firm);
    }
  }
  return firms;
}

std::vector<SummaryLine> SummaryLines(const RunFacts& f) {
  const FirmOutcomes& firms = f.firms;
  const CopyTally& files = f.files;
  std::vector<SummaryLine> out;
  // 26 rule bytes on each side of " PODSUMOWANIE " make 66 bytes, within the 79 the tests allow
  // per line.
  Text rule(26, '\xC4');
  out.push_back({kTitle, rule + " PODSUMOWANIE " + rule});
  // Present only for a stopped run, and it moves every later line down by one.
  if (f.stopped) out.push_back({kWarning, "Konwersja przerwana na życzenie użytkownika."_cp});
  Text carried = "Firmy: przeniesione " + Count(firms.carried) + ", nie dokończone "_cp +
                 Count(firms.unfinished) + ", z błędami "_cp +
                 Count(static_cast<int64_t>(FirmsWithErrors(f.errors).size()));
  // Firms not reached are shown only when there are any, so a run that finished has no such count.
  if (!firms.not_reached.empty()) carried += ", nie rozpoczęte "_cp + Count(firms.not_reached);
  // Errors alone do not colour this line; only unfinished or unreached firms do, and the error
  // line has its own colour.
  bool firm_trouble = !firms.unfinished.empty() || !firms.not_reached.empty();
  out.push_back({firm_trouble ? kWarning : kNormal, carried});
  out.push_back({kNormal, "Pominięte: już w 2019 "_cp + Count(firms.already_present) +
                              ", bez katalogu " + Count(firms.missing_dir) +
                              ", zła nazwa katalogu "_cp + Count(firms.unsafe_name) +
                              ", nie wybrane " + Count(firms.not_chosen)});
  out.push_back({kNormal, "Pliki: skopiowane " + Count(files.copied) + ", przekonwertowane " +
                              Count(files.converted) + ", dopisane " + Count(files.appended)});
  out.push_back({kNormal, "Pliki już istniejące: zostawione "_cp + Count(files.kept) +
                              ", zastąpione "_cp + Count(files.overwritten)});
  // Any error at all puts the error count in the warning colour.
  out.push_back({f.errors.empty() ? kNormal : kWarning,
                 "Błędy: "_cp + Count(static_cast<int64_t>(f.errors.size()))});
  out.push_back({kNormal, "Czas pracy: " + ElapsedText(f.elapsed_ms)});
  // transcript_whole false marks the line, whether it holds a path or the reason there is none.
  out.push_back({f.transcript_whole ? kNormal : kWarning, "Zapis przebiegu: " + f.transcript});
  return out;
}

// The lists follow a fixed order: carried, unfinished, not reached, with errors, then the four
// kinds of skipped firm, and last the errors one by one in the order they happened.
std::vector<Text> SummaryDetails(const RunFacts& f) {
  const FirmOutcomes& firms = f.firms;
  std::vector<Text> out;
  AddNames(&out, "Firmy przeniesione", firms.carried);
  AddNames(&out, "Firmy nie dokończone"_cp, firms.unfinished);
  AddNames(&out, "Firmy nie rozpoczęte (konwersję przerwano)"_cp, firms.not_reached);
  AddNames(&out, "Firmy z błędami"_cp, FirmsWithErrors(f.errors));
  AddNames(&out, "Pominięte - katalog firmy już jest w 2019"_cp, firms.already_present);
  AddNames(&out, "Pominięte - brak katalogu firmy w 2018"_cp, firms.missing_dir);
  AddNames(&out, "Pominięte - niepoprawna nazwa katalogu"_cp, firms.unsafe_name);
  AddNames(&out, "Pominięte - nie wybrane z listy firm"_cp, firms.not_chosen);
  if (!f.errors.empty()) {
    out.push_back("Błędy ("_cp + Count(static_cast<int64_t>(f.errors.size())) + "):");
    for (const RunError& e : f.errors) {
      // An error with no firm is listed under "dane globalne"; a named file follows the firm, as
      // in "Gamma (GAMMA), plik /n/GAMMA/A.REK: ...".
      Text where = e.firm.empty() ? "dane globalne" : e.firm;
      if (!e.file.empty()) where += ", plik " + e.file;
      out.push_back("  " + where + ": " + e.message);
    }
  }
  return out;
}

}  // namespace qz
