/*
 * Builds the firm selection page from a pick list whose rows are read from a `FirmTable`, inside a
 * dialog page whose hint bar sends toggle, all and none commands. These commands flip the entries'
 * `selected` flags in place. The list and the page share the cursor row through `current_`: the
 * list writes it as the cursor moves, and the page reads it when Space toggles a firm.
 * `ChooseFirms` first fills the table with `DetectFirms` and shows the page only when at least one
 * firm was found. It returns whether the page ended with `cmd::kOk`. Rows are numbered from 1, as
 * `FirmAt` expects.
 */
#include "firms/firm_selection.h"

#include "firms/detect_firms.h"
#include "firms/firms_env.h"
#include "platform/keys.h"
#include "text/cp852.h"
#include "text/format.h"
#include "ui/commands.h"
#include "ui/dialog_page.h"
#include "ui/hint_bar.h"
#include "ui/pick_list.h"

namespace qz {

namespace {

constexpr char kTicked = '\xFE';    // small square, as a chosen radio item
constexpr char kUnticked = '\xFA';  // dot
constexpr int kItemWidth = 52;
// Follows from `FirmItemText`: the name fills columns 1..31, the mark is at 32 and a blank at 33,
// so the directory begins at 34.
constexpr int kDirColumn = 34;  // where the directory starts in a row
// Only 10 of the 25 information characters are shown, so a row is 31 + 1 + 1 + 8 + 1 + 10 = 52
// characters, which is `kItemWidth`.
constexpr std::size_t kInfoShown = 10;

/// The firms of the table, one per row.
class FirmPickList : public PickList {
 public:
  // `current` points at the page's `current_`, so the cursor row the list keeps is the one the
  // page's commands act on.
  FirmPickList(FirmTable& table, int32_t* current)
      : PickList(NewLabel(3, 1, "Nazwa                   Wybrana? KATALOG   INFO"), 1, 2,
                 kItemWidth, 10, current),
        table_(table) {}

  // The count is read from the table each time, so the list follows any change in the table's
  // size.
  void UpdateCount() override { SetCount(table_.count()); }
  Text GetItemText(int32_t index) override {
    const FirmEntry* entry = FirmAt(table_, index);
    // An index outside 1..count() yields empty text, so list rows below the last firm show blank.
    return entry != nullptr ? FirmItemText(*entry) : Text();
  }

 private:
  FirmTable& table_;
};

/// The " BAZA FIRM " page: the firm list and the hint bar of its commands.
class FirmSelectionPage : public DialogPage {
 public:
  FirmSelectionPage(Ui& ui, FirmTable& table)
      : DialogPage(ui, 10, 6, 58, 15, " BAZA FIRM "), table_(table) {
    // When the window could not be opened, no children are added; `NewFirmSelectionPage` then
    // drops the page.
    if (!ok()) return;
    list_ = Add(std::make_unique<FirmPickList>(table_, &current_));
    // Adds a second search column at the directory, besides the name; the tests switch to it with
    // Tab.
    list_->AddSearchColumn(kDirColumn);
    SetHintBar(std::make_unique<HintBar>(
        ui, NewHint("SPACE - Zaznacz (" + Text(1, kTicked) + ")", key::kSpace, firm_cmd::kToggle,
                    NewHint("^W Wszystkie ", key::kCtrlW, firm_cmd::kAll,
                            NewHint("^D Żadna "_cp, key::kCtrlD, firm_cmd::kNone,
                                    NewHint("F5 - ZACZNIJ", key::kF5, cmd::kOk))))));
  }

  void HandleEvent(UiEvent* event) override {
    // The base page handles the event first, and only a command still pending afterwards reaches
    // the switch below.
    DialogPage::HandleEvent(event);
    if (!event->IsCommand()) return;
    switch (event->command) {
      case firm_cmd::kToggle:
        if (FirmEntry* entry = FirmAt(table_, current_)) entry->selected = !entry->selected;
        break;
      case firm_cmd::kAll:
      case firm_cmd::kNone:
        // Runs over 1..count() inclusive, so `FirmAt` never returns null here.
        for (int32_t i = 1; i <= table_.count(); ++i) {
          FirmAt(table_, i)->selected = event->command == firm_cmd::kAll;
        }
        break;
      default:
        // Any other command, such as `cmd::kOk` from F5, is left uncleared for the base page to
        // act on.
        return;
    }
    ClearEvent(event);
    // Redraws the rows so that the changed marks show at once.
    list_->DrawRows();
  }

 private:
  FirmTable& table_;
  // The cursor starts on the first firm.
  int32_t current_ = 1;
  PickList* list_ = nullptr;
};

}  // namespace

Text FirmItemText(const FirmEntry& entry) {
  ConstBytes rec(entry.record);
  Text text = PadRight(firm_list::kNameMax, FirmName(rec));
  text += entry.selected ? kTicked : kUnticked;
  text += ' ';
  text += PadRight(firm_list::kDirMax, FirmDir(rec));
  text += ' ';
  text += PadRight(kInfoShown, FirmInfo(rec));
  return text;
}

std::unique_ptr<DialogPage> NewFirmSelectionPage(Ui& ui, FirmTable& table) {
  auto page = std::make_unique<FirmSelectionPage>(ui, table);
  // Null here tells the caller that the window failed to open.
  if (!page->ok()) return nullptr;
  return page;
}

bool ChooseFirms(FirmsEnv& ctx, FirmTable& table) {
  DetectFirms(ctx, table);
  // With no firm detected, the result is false and no page is shown.
  if (table.count() == 0) return false;
  std::unique_ptr<DialogPage> page = NewFirmSelectionPage(ctx.ui, table);
  if (page == nullptr) return false;
  const uint16_t result = page->Run();
  // The page is destroyed before returning, so its window and hint bar are gone when the caller
  // goes on.
  page.reset();
  return result == cmd::kOk;
}

}  // namespace qz
