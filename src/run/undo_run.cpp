/*
 * Lists the runs recorded below the new data directory that can still be taken back, shows them
 * newest first on a pick list, and takes back the chosen one. RunUndo loops: FindUndoableRuns
 * reads and sorts the runs, UndoPage lets the user pick one, only the first row is accepted, and a
 * confirmation follows. TakeBack then claims the run place, opens a transcript and drives UndoRun
 * with an UndoSession as its hooks. UndoSession writes each step both to the screen log and to the
 * transcript, asks about files changed since the run and watches the console for Esc or Ctrl+C.
 */
#include "run/undo_run.h"

#include <algorithm>
#include <memory>

#include "run/context.h"
#include "firms/listed_firms.h"
#include "platform/keys.h"
#include "platform/name_match.h"
#include "platform/path_key.h"
#include "run/run_place.h"
#include "run/transcript.h"
#include "ui/box_text.h"
#include "text/cp852.h"
#include "text/format.h"
#include "ui/commands.h"
#include "ui/dialog_page.h"
#include "ui/hint_bar.h"
#include "ui/message_box.h"
#include "ui/pick_list.h"

namespace qz {

namespace {

constexpr int kRowWidth = 60;

// "2019-01-02_08-15-00" (perhaps with "_2") as "2019-01-02 08:15:00".
Text RunTime(const Text& stamp) {
  // Shorter stamps come back unchanged. Only the first 19 characters are kept, so a "_2" suffix is
  // dropped, and positions 10, 13 and 16 become the date/time and time separators.
  if (stamp.size() < 19) return stamp;
  Text t = stamp.substr(0, 19);
  t[10] = ' ';
  t[13] = ':';
  t[16] = ':';
  return t;
}

Text FirmCount(int n) {
  // Polish plural: 1 gives "firma"; a last digit of 2 to 4 gives "firmy" unless the last two
  // digits are 12 to 14 (22 gives "22 firmy", 112 gives "112 firm"); anything else, 0 included,
  // gives "firm".
  const int tens = n % 100;
  const char* word = n == 1 ? "firma"
                     : (n % 10 >= 2 && n % 10 <= 4 && (tens < 12 || tens > 14)) ? "firmy"
                                                                                 : "firm";
  return std::to_string(n) + " " + word;
}

/// The runs, one per row.
class RunPickList : public PickList {
 public:
  RunPickList(const std::vector<UndoableRun>& runs, int32_t* current)
      : PickList(NewLabel(3, 1, "Początek przebiegu  Stanowisko      Firmy    Stan"_cp), 1, 2,
                 kRowWidth, 10, current),
        runs_(runs) {}
  // Rows are 1-based, so row i shows runs_[i-1]; an index outside 1 to size gives an empty row.
  void UpdateCount() override { SetCount(static_cast<int32_t>(runs_.size())); }
  Text GetItemText(int32_t index) override {
    if (index < 1 || index > static_cast<int32_t>(runs_.size())) return Text();
    return UndoableRunText(runs_[static_cast<std::size_t>(index - 1)]);
  }

 private:
  // A reference only, so the vector must outlive the list; RunUndo keeps it alive for the page's
  // whole life.
  const std::vector<UndoableRun>& runs_;
};

/// The " COFNIJ PRZEBIEG " page: the runs, Enter or F5 to take one back.
class UndoPage : public DialogPage {
 public:
  UndoPage(Ui& ui, const std::vector<UndoableRun>& runs, int32_t* current)
      : DialogPage(ui, 6, 5, 68, 15, " COFNIJ PRZEBIEG ") {
    // If the base page could not be made, nothing is added; RunUndo checks ok() before running it.
    if (!ok()) return;
    Add(std::make_unique<RunPickList>(runs, current));
    SetHintBar(std::make_unique<HintBar>(
        ui, NewHint("Enter/F5 - Cofnij wskazany przebieg", key::kF5, cmd::kOk,
                    NewHint("Esc - Wyjście"_cp, key::kEsc, cmd::kCancel))));
  }
  void HandleEvent(UiEvent* event) override {
    // Enter on a row arrives as the pick list's select command; turning it into cmd::kOk makes
    // Enter end the page exactly as F5 does.
    if (event->IsCommand() && event->command == pick_cmd::kSelect) MakeCommand(event, cmd::kOk);
    DialogPage::HandleEvent(event);
  }
};

/// Takes one run back: tells each step in the log and the transcript,
/// asks about changed files, stops on Esc.
class UndoSession : public UndoHooks {
 public:
  UndoSession(Context& ctx, Transcript* transcript, const Text& old_root)
      : ctx_(ctx), transcript_(transcript), old_root_(old_root) {}

  // A path as the lines show it: below the new data directory without it,
  // below the old one after "(2018) ".
  Text Show(const Text& path) const {
    // The new root is tried before the old one. A root matches only when it is not empty, the path
    // is strictly longer and its prefix equals the root ignoring case; with root "C:\QZ",
    // "c:\qz\X" shows as "\X".
    const Text& new_root = ctx_.run.paths.target_root;
    for (const Text* root : {&new_root, &old_root_}) {
      if (root->empty() || path.size() <= root->size() ||
          !SameNameNoCase(TextView(path).substr(0, root->size()), *root)) {
        continue;
      }
      // Comparing the pointer, not the text, tells which root matched, even when both roots hold
      // the same text.
      return (root == &new_root ? Text() : Text("(2018) ")) + path.substr(root->size());
    }
    return path;
  }

  // The transcript is flushed after every line, so it stays complete up to the last step if the
  // undo is stopped or fails.
  void Say(const Text& line, uint8_t colour) {
    ctx_.log.SetColour(colour);
    ctx_.log.Line(line);
    if (transcript_ != nullptr) {
      transcript_->Line(line);
      transcript_->Flush();
    }
  }

  // UndoRun calls this with the files changed since the run. The question defaults to No, the
  // answer is recorded in the log and the transcript, and true lets the unchanged rest be taken
  // back.
  bool GoOnWithout(const std::vector<Text>& changed) override {
    Say("Od czasu przebiegu zmieniono (tych plików cofanie nie tknie):"_cp, 12);
    for (const Text& path : changed) Say("  " + Show(path), 12);
    Text question = "Plików zmienionych od przebiegu: "_cp + std::to_string(changed.size()) +
                    ".\rZostaną takie, jakie są teraz.\rCofnąć resztę przebiegu ?"_cp;
    bool yes = ConfirmBox(ctx_.ui, 10, 9, question, false);
    Say(yes ? "Cofnąć resztę przebiegu ? Tak"_cp : "Cofnąć resztę przebiegu ? Nie"_cp, 15);
    return yes;
  }

  int RemoveFirm(const Text& list, ConstBytes record, int64_t before, bool* removed) override {
    return RemoveListedFirm(ctx_, list, record, before, removed);
  }

  // Colour 7 marks a step done, 14 something left in place and 12 an error. n.size is used only
  // for restored and cut-back files. For renames, path2 is the file as it is now and the last name
  // of path is the name given back. Firm notes print path2 as it is, not through Show.
  void Note(const UndoNote& n) override {
    const Text size = std::to_string(n.size);
    switch (n.kind) {
      case UndoNote::kRemovedFile: Say("Usunięto plik "_cp + Show(n.path), 7); break;
      case UndoNote::kRemovedDir: Say("Usunięto katalog "_cp + Show(n.path), 7); break;
      case UndoNote::kDirKept: Say("Katalog " + Show(n.path) + " zostaje: są w nim inne pliki"_cp, 14); break;
      case UndoNote::kRestored: Say("Przywrócono plik "_cp + Show(n.path) + " (" + size + " B)", 7); break;
      case UndoNote::kCutBack: Say("Skrócono plik "_cp + Show(n.path) + " do " + size + " B", 7); break;
      case UndoNote::kRenamedBack:
        Say("Przywrócono nazwę "_cp + LastName(n.path) + " plikowi "_cp + Show(n.path2), 7);
        break;
      case UndoNote::kRenameKept:
        Say("Nazwy pliku "_cp + Show(n.path2) + " nie zmieniono: jest już plik "_cp + LastName(n.path) +
                " albo nie ma tego pliku",
            14);
        break;
      case UndoNote::kFirmRemoved: Say("Zdjęto z listy firm firmę "_cp + n.path2, 7); break;
      case UndoNote::kFirmNotListed:
        Say("Firmy " + n.path2 + " nie ma na liście firm w postaci z przebiegu: zostaje"_cp, 14);
        break;
      case UndoNote::kListRemoved: Say("Usunięto pustą listę firm "_cp + Show(n.path), 7); break;
      case UndoNote::kListKept:
        Say("Lista firm " + Show(n.path) + " zostaje: są na niej firmy dopisane później"_cp, 14);
        break;
      case UndoNote::kSkipped: Say("Zmieniony od przebiegu, zostaje: "_cp + Show(n.path), 14); break;
      case UndoNote::kFailed:
        Say("Błąd "_cp + std::to_string(n.error) + ": " + Show(n.path) + " - cofanie zatrzymane"_cp, 12);
        break;
    }
  }

  // Drains only the input already pending, so it never blocks the undo. Non-key records and other
  // keys are dropped. Answering No keeps draining and then returns false, letting the undo go on.
  bool StopRequested() override {
    InputRecord input;
    while (ctx_.console.InputPending() && ctx_.console.ReadInput(&input)) {
      if (input.kind != InputRecord::Kind::kKey) continue;
      if (input.key.code != key::kEsc && input.key.code != key::kCtrlC) continue;
      if (ConfirmBox(ctx_.ui, 10, 10, "Przerwać cofanie przebiegu ?"_cp, false)) {
        Say("Przerwać cofanie przebiegu ? Tak"_cp, 15);
        return true;
      }
    }
    return false;
  }

 private:
  Context& ctx_;
  Transcript* transcript_;
  Text old_root_;
};

// The run place must be held before anything is changed; if it cannot be taken, an error box shows
// the error number and nothing is undone.
void TakeBack(Context& ctx, FileSystem& real, const UndoableRun& run) {
  RunPlace place;
  if (int e = TakeRunPlace(ctx, real, &place)) {
    ErrorBox(ctx.ui, BoxText({Centred("Nie można zająć instalacji"_cp),
                              Centred(ctx.run.paths.target_root), Centred("(błąd "_cp + std::to_string(e) + ")")}));
    return;
  }
  std::unique_ptr<Transcript> transcript;
  // When no transcript is made, the pointer stays null and UndoSession writes only to the log.
  Transcript::Create(real, ctx.clock, place.folder.TranscriptPath(), &transcript);
  UndoSession session(ctx, transcript.get(), run.summary.old_root);
  ctx.log.Clear(false);
  if (transcript) {
    transcript->Line("COFANIE PRZEBIEGU"_cp);
    transcript->Line("Stanowisko: "_cp + place.workstation + ", początek: "_cp + RunTime(place.folder.stamp));
  }
  session.Say("Cofanie przebiegu z "_cp + RunTime(run.stamp) + " (stanowisko "_cp +
                  (run.summary.workstation.empty() ? Text("?") : run.summary.workstation) + ", " +
                  FirmCount(run.summary.firms) + ")",
              11);
  session.Say("Esc - przerwanie (cofanie można potem dokończyć)"_cp, 7);
  // UndoRun works on the run's own folder and the new data directory; its outcome picks the
  // closing line, and the skipped count is shown only when it is not zero.
  UndoOutcome out = UndoRun(real, run.dir, ctx.run.paths.target_root, session);
  switch (out.result) {
    case UndoResult::kDone:
      session.Say(out.skipped == 0 ? Text("Przebieg cofnięto."_cp)
                                   : "Przebieg cofnięto, z wyjątkiem plików zmienionych od niego ("_cp +
                                         std::to_string(out.skipped) + ").",
                  10);
      break;
    case UndoResult::kDeclined: session.Say("Niczego nie cofnięto."_cp, 14); break;
    case UndoResult::kStopped:
      session.Say("Cofanie przerwane: qz18-19 /cofnij dokończy je."_cp, 14);
      break;
    case UndoResult::kFailed:
      session.Say("Cofanie zatrzymał błąd: po usunięciu przyczyny qz18-19 /cofnij dokończy je."_cp, 12);
      break;
  }
}

}  // namespace

Text UndoTitle() { return "qzTarvo - Konwerter 2018-2019 - COFANIE PRZEBIEGU"; }

std::vector<UndoableRun> FindUndoableRuns(FileSystem& fs, const Text& target_root) {
  std::vector<UndoableRun> runs;
  const Text records = RecordsFolder(target_root);
  std::vector<DirEntry> found;
  // A failed directory search gives an empty list, the same as having no runs.
  if (fs.Find(records + "*", attr::kDirectory, &found) != dos::kOk) return runs;
  for (const DirEntry& e : found) {
    // Entries that are not directories, or whose name is empty or starts with '~', are not runs.
    if ((e.attributes & attr::kDirectory) == 0 || e.name.empty() || e.name[0] == '~') continue;
    UndoableRun run;
    run.stamp = e.name;
    run.dir = records + e.name + kPathSep;
    run.summary = SummariseRun(fs, run.dir);
    // Keeps only runs whose summary could be read, that are not marked undone and that changed at
    // least one thing.
    if (run.summary.readable && !run.summary.undone && run.summary.changes > 0) {
      runs.push_back(std::move(run));
    }
  }
  // Stamps sort as times; a second run in the same second has "_2" and so on.
  std::sort(runs.begin(), runs.end(), [](const UndoableRun& a, const UndoableRun& b) {
    // When the first 19 characters agree and the lengths differ, the longer stamp sorts first:
    // "_10" (22 characters) comes before "_2" (21) and both come before the bare stamp. Otherwise
    // a descending text order puts newer times first.
    if (a.stamp.size() != b.stamp.size() && a.stamp.substr(0, 19) == b.stamp.substr(0, 19)) {
      return a.stamp.size() > b.stamp.size();
    }
    return a.stamp > b.stamp;
  });
  return runs;
}

Text UndoableRunText(const UndoableRun& run) {
  // Being partly undone is shown before being interrupted; an ended run with no undo begun shows
  // no state.
  Text state = run.summary.started_undo ? "cofany w części"_cp
               : !run.summary.ended     ? "przerwany"
                                        : "";
  Text station = run.summary.workstation.empty() ? Text("?") : run.summary.workstation;
  // Column widths of 20, 16 and 9 match the header of RunPickList; the workstation is cut to 15
  // characters so a space always separates it from the next column.
  return PadRight(20, RunTime(run.stamp)) + PadRight(16, station.substr(0, 15)) +
         PadRight(9, FirmCount(run.summary.firms)) + state;
}

void RunUndo(Context& ctx, FileSystem& real) {
  const Text& root = ctx.run.paths.target_root;
  for (;;) {
    std::vector<UndoableRun> runs = FindUndoableRuns(real, root);
    if (runs.empty()) {
      MessageBoxAt(ctx.ui, BoxText({Centred("Brak przebiegów do cofnięcia"_cp), Centred("w " + root)}),
                   box::kInformation | box::kOkButton);
      return;
    }
    // The cursor starts on row 1, the newest run.
    int32_t current = 1;
    bool take_back = false;
    {
      // The page lives only in this block, so it is gone before TakeBack runs or the list is read
      // again.
      UndoPage page(ctx.ui, runs, &current);
      if (!page.ok()) return;
      if (page.Run() != cmd::kOk) return;
      // Only the newest run may be taken back; any other row gives an error box and the loop reads
      // the runs again.
      if (current != 1) {
        ErrorBox(ctx.ui, BoxText({Centred("Cofać można tylko od najnowszego"_cp),
                                  Centred("przebiegu: najpierw cofnij nowsze."_cp)}));
        continue;
      }
      const UndoableRun& run = runs.front();
      Text question = "Cofnąć przebieg z "_cp + RunTime(run.stamp) + "\r(stanowisko "_cp +
                      (run.summary.workstation.empty() ? Text("?") : run.summary.workstation) + ", " +
                      FirmCount(run.summary.firms) + ") ?";
      take_back = ConfirmBox(ctx.ui, 10, 9, question, false);
    }
    // Declining the confirmation returns to a freshly read list.
    if (!take_back) continue;
    const UndoableRun& run = runs.front();
    // One run is taken back per call; afterwards RunUndo returns instead of showing the list
    // again.
    TakeBack(ctx, real, run);
    return;
  }
}

}  // namespace qz
