/*
 * Keeps the run's transcript. Start creates it in the run folder and attaches this record as
 * observer of the progress log and the UI, so log text, line ends, boxes and waits reach it. Notes
 * are written with a mark, and a note that comes mid-line is held until the log's line ends.
 * Errors are collected with the firm in hand. Finish and Abort write the summary, detach and
 * close; the destructor detaches and closes again.
 */
#include "run/run_record.h"

#include <cstdio>
#include <string>

#include "ui/progress_log.h"
#include "text/cp852.h"
#include "ui/ui.h"

namespace qz {

namespace {

constexpr uint8_t kErrorColour = 12;
constexpr char kNoteMark[] = "\xAF ";  // "» "

// The box's lines, blanks around each dropped, joined by " / ".
Text JoinBoxLines(TextView text) {
  Text out;
  std::size_t start = 0;
  // `<=` takes the piece after the last '\r' (the whole text when there is none); `end + 1` then
  // passes the size and ends the loop. For example " Ab \r\r Cd" gives "Ab / Cd".
  while (start <= text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == TextView::npos) end = text.size();
    TextView line = text.substr(start, end - start);
    std::size_t b = line.find_first_not_of(' ');
    if (b != TextView::npos) {
      std::size_t e = line.find_last_not_of(' ');
      if (!out.empty()) out += " / ";
      out += line.substr(b, e - b + 1);
    }
    start = end + 1;
  }
  return out;
}

Text Trimmed(TextView text) {
  std::size_t b = text.find_first_not_of(' ');
  // Empty or all-blank text gives an empty result.
  if (b == TextView::npos) return Text();
  return Text(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

}  // namespace

RunRecord::RunRecord(Clock& clock, ProgressLog& log, Ui& ui, const FirmOutcomes& firms,
                     const CopyTally& files)
    : clock_(clock), log_(log), ui_(ui), firms_(firms), files_(files) {}

RunRecord::~RunRecord() {
  // Detaching first keeps log and UI events from reaching this object while and after it closes.
  Attach(false);
  Close();
}

void RunRecord::Attach(bool on) {
  log_.SetObserver(on ? this : nullptr);
  ui_.set_observer(on ? this : nullptr);
}

Text RunRecord::TimeText() const {
  LocalTime t = clock_.Now();
  char buf[32];
  // The same clamping as the start stamp, written with a space and colons.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

void RunRecord::Start(FileSystem& fs, const RunPlace& place, const ProcessInfo& process,
                      const std::vector<Text>& choices) {
  started_ = true;
  start_ms_ = clock_.MonotonicMs();
  folder_ = place.folder;
  int err = place.error;
  // When the place failed, no transcript is created and the place's error stands as the creation
  // error.
  if (err == dos::kOk) err = Transcript::Create(fs, clock_, folder_.TranscriptPath(), &transcript_);
  // Attached even on failure: the log callbacks then write nothing, but Error still collects.
  Attach(true);
  if (err != dos::kOk) {
    transcript_.reset();
    create_error_ = err;
    const Text message = "Nie można utworzyć pliku przebiegu pracy "_cp + folder_.TranscriptPath() +
                         " (błąd "_cp + std::to_string(err) + ")";
    log_.SetColour(kErrorColour);
    log_.Line(message);
    log_.SetColour(7);
    // The failure itself goes into `errors_`, so the summary counts it.
    Error(message, folder_.TranscriptPath());
    return;
  }
  WriteNote("qz18-19 - przebieg konwersji danych RUR_QZ z roku 2018 na 2019"_cp);
  WriteNote("Wersja programu: "_cp + kProgramVersion);
  Text station = place.workstation.empty() ? Text("nieznane") : place.workstation;
  if (!process.user.empty()) station += ", użytkownik "_cp + process.user;
  WriteNote("Stanowisko: " + station);
  WriteNote("Początek: "_cp + TimeText());
  for (const Text& c : choices) WriteNote(c);
  // Flushed so the heading is on the disk before any transfer begins.
  transcript_->Flush();
}

void RunRecord::WriteNote(TextView text) {
  if (!transcript_) return;
  transcript_->Line(kNoteMark + Text(text));
}

void RunRecord::Note(TextView text) {
  // Writing now would split the log's current line, so the note waits for LogLineEnd.
  if (transcript_ && transcript_->mid_line()) {
    held_notes_.emplace_back(text);
    return;
  }
  WriteNote(text);
}

void RunRecord::LogText(TextView text) {
  if (transcript_) transcript_->Write(text);
}

void RunRecord::LogLineEnd() {
  if (!transcript_) return;
  transcript_->EndLine();
  // Held notes follow the finished line in the order they came.
  for (const Text& note : held_notes_) WriteNote(note);
  held_notes_.clear();
}

void RunRecord::BeforeWait() {
  if (transcript_) transcript_->Flush();
}

void RunRecord::Box(TextView title, TextView text, TextView answer) {
  Text kind = Trimmed(title);
  // An untitled box is recorded as "Pytanie"; a title of " Info " gives "Okno \"Info\": ..." with
  // the box's lines joined and the answer after them.
  Note((kind.empty() ? Text("Pytanie") : "Okno \"" + kind + "\"") + ": " + JoinBoxLines(text) +
       " - odpowiedź: "_cp + Text(answer));
  // Flushed so the answer is on the disk even if the program ends next.
  if (transcript_) transcript_->Flush();
}

void RunRecord::Error(TextView message, TextView file) {
  // Each error carries the firm in hand when it was told.
  errors_.push_back(RunError{firms_.in_hand, Text(file), JoinBoxLines(message)});
}

std::vector<Text> RunRecord::Finish(bool stopped) {
  Text where;
  if (transcript_) {
    where = folder_.TranscriptPath();
    transcript_->Flush();
    if (transcript_->error() != 0) {
      where += " (niepełny: błąd zapisu "_cp + std::to_string(transcript_->error()) + ")";
    }
  } else {
    where = "nie utworzono (błąd "_cp + std::to_string(create_error_) + ")";
  }
  RunFacts facts{firms_, files_, errors_, clock_.MonotonicMs() - start_ms_, stopped, where};
  // Whole only when the transcript exists and has no write error.
  facts.transcript_whole = transcript_ && transcript_->error() == 0;
  // The summary starts on a line of its own.
  if (log_.column() > 1) log_.Line("");
  log_.Line("");
  std::vector<Text> plain;
  for (const SummaryLine& line : SummaryLines(facts)) {
    log_.SetColour(line.colour);
    log_.Line(line.text);
    plain.push_back(line.text);
  }
  // The details go only to the transcript, while the screen gets just the summary lines.
  for (const Text& detail : SummaryDetails(facts)) Note(detail);
  Note("Koniec: " + TimeText());
  Attach(false);
  Close();
  return plain;
}

void RunRecord::Abort(int exit_code) {
  if (!started_) return;
  // The open line is closed first, since WriteNote writes at once rather than holding the note.
  if (transcript_ && transcript_->mid_line()) transcript_->EndLine();
  WriteNote("Program zakończony przed końcem konwersji, kod wyjścia "_cp + std::to_string(exit_code));
  // Passes false for `stopped` and the plain transcript path, without Finish's mark of a write
  // error.
  const RunFacts facts{firms_, files_, errors_, clock_.MonotonicMs() - start_ms_, false,
                       folder_.TranscriptPath()};
  for (const SummaryLine& line : SummaryLines(facts)) WriteNote(line.text);
  for (const Text& detail : SummaryDetails(facts)) WriteNote(detail);
  WriteNote("Koniec: " + TimeText());
  Attach(false);
  Close();
}

void RunRecord::Close() {
  if (transcript_) transcript_->Close();
}

}  // namespace qz
