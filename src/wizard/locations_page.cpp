/*
 * Builds page 1 of the wizard, whose input lines, boxes and radio group edit the shared run
 * settings in place, and guards leaving it. HandleEvent lets the common page handling turn keys
 * and buttons into commands first. A Next or Back command then goes through CheckLocations, and
 * only when that passes is the location file written and the page ended. CheckLocations normalises
 * each root before testing it, so its boxes and the saved file see the separator-ended form.
 */
#include "wizard/locations_page.h"

#include "platform/file_queries.h"
#include "platform/keys.h"
#include "text/cp852.h"
#include "text/polish.h"
#include "ui/box_text.h"
#include "ui/check_box.h"
#include "ui/commands.h"
#include "ui/hint_bar.h"
#include "ui/input_line.h"
#include "ui/message_box.h"
#include "ui/push_button.h"
#include "ui/radio_group.h"
#include "wizard/choice_labels.h"
#include "wizard/location_file.h"
#include "wizard/wizard_context.h"

namespace qz {

namespace {

// Control numbers of the two input lines, the first two controls the constructor adds;
// CheckLocations redraws and focuses by them.
constexpr int kSourceLine = 1;
constexpr int kTargetLine = 2;

constexpr int kPathMax = 255;
constexpr int kPathField = 50;

// Writes the separators of a typed directory as the program shows and
// stores them, and ends it with one (an empty one only unless
// `keep_empty`); true when that changed it.
bool Normalise(Text* dir, bool keep_empty) {
  Text native = WithNativeSeparators(*dir);
  // Example: "RUR_2018" gains kPathSep and true is returned; a second call finds it equal and
  // returns false, so a line is redrawn only when it changed. An empty target with keep_empty
  // stays empty.
  if (!(keep_empty && native.empty()) && !EndsWithPathSep(native)) native += kPathSep;
  if (native == *dir) return false;
  *dir = native;
  return true;
}

}  // namespace

LocationsPage::LocationsPage(WizardContext& ctx)
    : WizardPage(ctx.ui, " Lokalizacja ", {cmd::kCancel}), ctx_(ctx) {
  if (!ok()) return;
  YearPaths& paths = ctx.run.paths;
  RunOptions& options = ctx.run.options;
  WriteAt(ctx.ui.colours()[slot::kText], 22, 3, "tam gdzie jest plik " + ctx.firms.list_name);
  // 50 cells on the page, scrolling for directories of up to 255 characters.
  Add(std::make_unique<InputLine>(NewLabel(3, 3, "katalogu źrodłowy:"_cp), 4, 4, kPathMax,
                                  &paths.source_root, kPathField));
  Add(std::make_unique<InputLine>(NewLabel(3, 6, "lokalizacja docelowa:"), 4, 7, kPathMax,
                                  &paths.target_root, kPathField));
  // Bound to the page's own field, not to the run settings, so the tick is lost when the page is
  // rebuilt on a later visit.
  Add(std::make_unique<CheckBox>(nullptr, 4, 9, &save_locations_,
                                 "zapisz ustawienie lokalizacji (w pliku qz18-19.PTH)"));
  Add(std::make_unique<RadioGroup>(
      NewLabel(4, 12, "Standard polskich znaków :"_cp), 4, 13,
      Items(CharStandardLabels()), &options.char_standard));
  Add(std::make_unique<CheckBox>(
      NewLabel(4, 14, "Dodatkowe opcje:"), 5, 15, &options.warn_open_december,
      WarnOpenDecemberLabel()));
  Add(std::make_unique<CheckBox>(nullptr, 5, 16, &options.slow_mode, SlowModeLabel()));
  Add(std::make_unique<CheckBox>(nullptr, 5, 17, &options.hide_converted,
                                 HideConvertedLabel()));
  Add(std::make_unique<PushButton>(34, 19, 14, 1, "Poniechaj", cmd::kCancel));
  Add(std::make_unique<PushButton>(54, 19, 14, 1, "Dalej >>", cmd::kNext));
  SetHintBar(std::make_unique<HintBar>(ctx.ui, NewHint("PgDn-Dalej", key::kPgDn, cmd::kNext)));
}

void LocationsPage::HandleEvent(UiEvent* event) {
  // Esc, hot letters and mouse buttons become commands here first, so the
  // "Dalej >>" hot letter is checked like the button.
  WizardPage::HandleEvent(event);
  if (!event->IsCommand()) return;
  // Back is checked like Next; Cancel, the page's own command, was already ended by
  // WizardPage::HandleEvent without any check.
  if (event->command == cmd::kNext || event->command == cmd::kBack) {
    if (CheckLocations(ctx_, *this)) {
      // The location file is remembered only once the directories passed.
      if (event->command == cmd::kNext && save_locations_) WriteLocationFile(ctx_);
      EndModal();
    } else {
      // Clearing the command keeps the page open, with the focus where CheckLocations put it.
      ClearEvent(event);
    }
  }
}

std::unique_ptr<DialogPage> NewLocationsPage(WizardContext& ctx) {
  auto page = std::make_unique<LocationsPage>(ctx);
  if (!page->ok()) return nullptr;
  return page;
}

bool CheckLocations(WizardContext& ctx, DialogPage& page) {
  YearPaths& paths = ctx.run.paths;
  auto redraw = [&page](int n) {
    if (PageControl* c = page.control(n)) c->Draw();
  };

  if (Normalise(&paths.source_root, false)) redraw(kSourceLine);
  // A missing list and an empty one both give size 0 here and get the same box.
  if (FileSizeOf(ctx.fs, paths.source_root + ctx.firms.list_name) == 0) {
    ErrorBox(ctx.ui, BoxText({"Brak pliku " + ctx.firms.list_name, "Musisz wskazać katalog"_cp,
                              "głównym programu RUR_QZ"_cp}));
    page.SetFocus(kSourceLine);
    return false;
  }

  // Reached only once the source passed; an empty target stays empty and so skips the directory
  // test below.
  if (Normalise(&paths.target_root, true)) redraw(kTargetLine);
  // Targets of three characters or fewer, such as "Q:" with its separator, are not tested;
  // otherwise the added separator is dropped, so "/d/RUR_2019/" is asked about as "/d/RUR_2019".
  // The focus stays where it was.
  if (paths.target_root.size() > 3 &&
      !DirExists(ctx.fs, paths.target_root.substr(0, paths.target_root.size() - 1))) {
    ErrorBox(ctx.ui, BoxText({Centred("Brak katalogu"), Centred(paths.target_root)}));
    return false;
  }

  // Compared upper-cased, so "/d/rur_2018/" equals "/d/RUR_2018/" and is refused.
  if (UpperPL(paths.target_root) == UpperPL(paths.source_root)) {
    ErrorBox(ctx.ui, BoxText({Centred("Katalogi nię mogą być identyczne !"_cp)}));
    page.SetFocus(kTargetLine);
    return false;
  }
  return true;
}

}  // namespace qz
