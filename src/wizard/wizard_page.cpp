/*
 * Holds the common frame and ending rule of wizard pages, and helpers for building them. A
 * WizardPage keeps up to three of its own commands and ends itself when the common DialogPage
 * handling leaves one of them as a command event.
 */
#include "wizard/wizard_page.h"

#include <vector>

#include "platform/keys.h"
#include "ui/commands.h"
#include "ui/hint_bar.h"
#include "ui/push_button.h"

namespace qz {

WizardPage::WizardPage(Ui& ui, const Text& title, std::initializer_list<uint16_t> own_commands)
    : DialogPage(ui, kWizardPageX, kWizardPageY, kWizardPageWidth, kWizardPageHeight, title) {
  std::size_t i = 0;
  for (uint16_t c : own_commands) {
    // Commands past the third are dropped; unused slots stay 0, which IsOwnCommand skips, so
    // command 0 never ends a page.
    if (i < 3) own_[i++] = c;
  }
}

bool WizardPage::IsOwnCommand(uint16_t command) const {
  for (uint16_t c : own_) {
    if (c != 0 && c == command) return true;
  }
  return false;
}

void WizardPage::HandleEvent(UiEvent* event) {
  // The common handling first: it turns a button's hot letter into the
  // button's command, which must end the page like the button itself.
  DialogPage::HandleEvent(event);
  if (event->IsCommand() && IsOwnCommand(event->command)) EndModal();
}

std::unique_ptr<ChoiceItem> Items(std::initializer_list<Text> texts) {
  return Items(std::vector<Text>(texts));
}

std::unique_ptr<ChoiceItem> Items(const std::vector<Text>& list) {
  std::unique_ptr<ChoiceItem> head;
  // Built from the last text back, each new item pointing at the previous head, so the result
  // starts with the first text; an empty list gives null.
  for (auto it = list.rbegin(); it != list.rend(); ++it) head = NewItem(*it, std::move(head));
  return head;
}

void AddBackCancelNext(DialogPage& page) {
  page.Add(std::make_unique<PushButton>(14, 19, 14, 1, "<< Wstecz", cmd::kBack));
  page.Add(std::make_unique<PushButton>(34, 19, 14, 1, "Poniechaj", cmd::kCancel));
  page.Add(std::make_unique<PushButton>(54, 19, 14, 1, "Dalej >>", cmd::kNext));
  page.SetHintBar(std::make_unique<HintBar>(
      page.ui(), NewHint("PgUp-Wstecz", key::kPgUp, cmd::kBack,
                         NewHint("PgDn-Dalej", key::kPgDn, cmd::kNext))));
}

}  // namespace qz
