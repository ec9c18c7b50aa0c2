/*
 * Builds three wizard pages (global data, firm data and the start page) whose controls are bound
 * by pointer or reference straight to fields of `ctx.run`. Changes therefore land in the run
 * settings as the user makes them, and the pages must not outlive `ctx`. Each factory returns null
 * when the page reports it is not ok. The firm page keeps one rule: the families item may not stay
 * chosen without the staff item, and this is checked before each event.
 */
#include "wizard/data_pages.h"

#include "platform/keys.h"
#include "text/cp852.h"
#include "ui/check_box.h"
#include "ui/commands.h"
#include "ui/hint_bar.h"
#include "ui/input_line.h"
#include "ui/push_button.h"
#include "ui/radio_group.h"
#include "wizard/choice_labels.h"
#include "wizard/wizard_context.h"

namespace qz {

namespace {

// These bits are items 1 and 2 of `FirmItemLabels`, the two marked "*)".
constexpr uint16_t kFirmStaff = 0x0002;     // "dane pracowników, właścicieli *)"
constexpr uint16_t kFirmFamilies = 0x0004;  // "dane rodzin ww                *)"

// A page's constructor returns early without adding controls when it is not ok, so such a page is
// discarded here.
template <typename Page>
std::unique_ptr<DialogPage> Built(std::unique_ptr<Page> page) {
  if (!page->ok()) return nullptr;
  return page;
}

class GlobalDataPage : public WizardPage {
 public:
  explicit GlobalDataPage(WizardContext& ctx)
      : WizardPage(ctx.ui, " Dane globalne, konfiguracyjne ",
                   {cmd::kBack, cmd::kNext, cmd::kCancel}) {
    if (!ok()) return;
    Add(std::make_unique<CheckBoxGroup>(
        NewLabel(3, 3, "Zaznaczam do kopiowania :"), 4, 4,
        Items(GlobalItemLabels()),
        &ctx.run.options.global_items));
    AddBackCancelNext(*this);
  }
};

class FirmDataPage : public WizardPage {
 public:
  explicit FirmDataPage(WizardContext& ctx)
      : WizardPage(ctx.ui, " Dane firmowe  ", {cmd::kBack, cmd::kNext, cmd::kCancel}),
        options_(ctx.run.options) {
    if (!ok()) return;
    Add(std::make_unique<CheckBoxGroup>(
        NewLabel(1, 2, "Zaznaczam do kopiowania :"), 2, 3,
        Items(FirmItemLabels()),
        &options_.firm_items));
    Add(std::make_unique<RadioGroup>(
        NewLabel(41, 1, "*) Dane - przenieś :"_cp), 42, 2,
        Items(StaffModeLabels()),
        &options_.staff_mode));
    Add(std::make_unique<RadioGroup>(NewLabel(41, 5, "**) z PID-5 - przenieś :"_cp), 42, 6,
                                     Items(Pid5ModeLabels()),
                                     &options_.pid5_mode));
    Add(std::make_unique<CheckBoxGroup>(
        NewLabel(41, 8, "Wprowadzone już w 2019 roku "_cp), 42, 9,
        Items(Entries2019Labels()),
        &options_.entries_2019));
    Add(std::make_unique<CheckBoxGroup>(
        NewLabel(41, 14, "Programy \"DLL\""), 42, 15,
        Items(ModuleItemLabels()),
        &options_.module_items));
    AddBackCancelNext(*this);
  }

  void HandleEvent(UiEvent* event) override {
    // The check runs before the event is handled, so a change made by this event is corrected on
    // the next event; control 1 is redrawn so the screen shows the cleared bit.
    if (DropFamiliesWithoutStaff(&options_.firm_items)) control(1)->Draw();
    WizardPage::HandleEvent(event);
  }

 private:
  RunOptions& options_;
};

class StartPage : public WizardPage {
 public:
  explicit StartPage(WizardContext& ctx)
      : WizardPage(ctx.ui, " START KOPIOWANIA ", {cmd::kBack, cmd::kStart, cmd::kCancel}) {
    if (!ok()) return;
    RunOptions& options = ctx.run.options;
    Add(std::make_unique<CheckBoxGroup>(
        NewLabel(3, 3, "Co pokopiowac :"), 4, 4,
        Items(StartItemLabels()), &options.start_items));
    // Edits `source_program_dir` in seven cells; `DescribeChoices` shows the same field in its
    // "Dane Globalne z" line.
    Add(std::make_unique<InputLine>(NewLabel(32, 4, "(tylko z 880 .. 980) do #BIN990"), 24, 4, 7,
                                    &ctx.run.paths.source_program_dir));
    Add(std::make_unique<CheckBox>(NewLabel(3, 7, "Wykonanie kopiowania"), 4, 8,
                                   &options.pause_per_firm, PausePerFirmLabel()));
    Add(std::make_unique<PushButton>(14, 12, 14, 3, "ZACZNIJ", cmd::kStart));
    Add(std::make_unique<PushButton>(14, 19, 14, 1, "<< Wstecz", cmd::kBack));
    Add(std::make_unique<PushButton>(34, 19, 14, 1, "Poniechaj", cmd::kCancel));
    SetHintBar(std::make_unique<HintBar>(
        ctx.ui, NewHint("PgUp-Wstecz", key::kPgUp, cmd::kBack,
                        NewHint("F5-ZACZNIJ", key::kF5, cmd::kStart))));
    SetFocus(3);
  }
};

}  // namespace

bool DropFamiliesWithoutStaff(uint16_t* firm_items) {
  // Clears the families bit only when it is set and the staff bit is not: 0x0004 becomes 0x0000
  // and returns true, while 0x0006 is left as it is and returns false.
  if ((*firm_items & kFirmStaff) != 0 || (*firm_items & kFirmFamilies) == 0) return false;
  *firm_items = static_cast<uint16_t>(*firm_items & ~kFirmFamilies);
  return true;
}

std::unique_ptr<DialogPage> NewGlobalDataPage(WizardContext& ctx) {
  return Built(std::make_unique<GlobalDataPage>(ctx));
}

std::unique_ptr<DialogPage> NewFirmDataPage(WizardContext& ctx) {
  return Built(std::make_unique<FirmDataPage>(ctx));
}

std::unique_ptr<DialogPage> NewStartPage(WizardContext& ctx) {
  return Built(std::make_unique<StartPage>(ctx));
}

}  // namespace qz
