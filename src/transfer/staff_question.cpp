#include "transfer/staff_question.h"

#include "text/text_pass.h"
#include "transfer/transfer_context.h"

namespace qz {

char AskStaffKey(TransferContext& ctx, std::string_view answers) {
  for (;;) {
    auto c = static_cast<char>(ctx.log.WaitKey());
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != 0 && answers.find(c) != std::string_view::npos) return c;
  }
}

void LogPerson(TransferContext& ctx, TextView label, const Text& surname, const Text& first_name) {
  ctx.log.SetColour(log_colour::kLabel);
  ctx.log.Write(label);
  ctx.log.SetColour(log_colour::kBright);
  ctx.log.Write(PassText(surname + " " + first_name));
  ctx.log.SetColour(log_colour::kNormal);
}

}  // namespace qz
