/*
 * Shows the four wizard pages in turn, each built afresh when reached, and turns the command that
 * ended a page into a move: Back and Next step within pages 1 to 4, Start returns true, and Cancel
 * asks first.
 */
#include "wizard/wizard.h"

#include <memory>

#include "text/cp852.h"
#include "ui/commands.h"
#include "ui/message_box.h"
#include "wizard/data_pages.h"
#include "wizard/locations_page.h"
#include "wizard/wizard_context.h"

namespace qz {

namespace {

constexpr int kLastPage = 4;

std::unique_ptr<DialogPage> NewPage(WizardContext& ctx, int index) {
  switch (index) {
    case 1: return NewLocationsPage(ctx);
    case 2: return NewGlobalDataPage(ctx);
    case 3: return NewFirmDataPage(ctx);
    // Index 4, as page_index never leaves 1..4.
    default: return NewStartPage(ctx);
  }
}

}  // namespace

bool RunWizard(WizardContext& ctx) {
  int page_index = 1;
  for (;;) {
    uint16_t page_command;
    {
      std::unique_ptr<DialogPage> page = NewPage(ctx, page_index);
      // A page that cannot be shown leaves nothing to choose: the run is
      // not started.
      if (page == nullptr) return false;
      page_command = page->Run();
    }
    switch (page_command) {
      case cmd::kCancel:
        // Declining keeps page_index, so the same page is built again.
        if (ConfirmBox(ctx.ui, 10, 10, "Rezygnujesz z konwersji danych na nowy rok ?", false)) {
          return false;
        }
        break;
      case cmd::kBack:
        if (page_index > 1) --page_index;
        break;
      case cmd::kNext:
        if (page_index < kLastPage) ++page_index;
        break;
      case cmd::kStart:
        return true;
      default:
        break;
    }
  }
}

}  // namespace qz
