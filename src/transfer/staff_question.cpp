/*
 * Asks the staff transfers' yes/no question in the progress log, and writes a person's label and
 * name there in set colours, leaving the log on the normal colour.
 */
#include "transfer/staff_question.h"

#include "text/cp852.h"
#include "text/text_pass.h"
#include "transfer/transfer_context.h"
#include "ui/log_answer.h"

namespace qz {

char AskStaffKey(TransferContext& ctx, std::string_view answers) {
  // The third answer is offered only when the answer set contains 'W'; other letters in the set
  // are not examined.
  if (answers.find('W') != std::string_view::npos) {
    return AskLogKey(ctx.log, {{'T', "tak"},
                               {'N', "nie"},
                               {'W', "tak, i następne osoby tej firmy bez pytania"_cp}});
  }
  return AskLogKey(ctx.log, {{'T', "tak"}, {'N', "nie"}});
}

void LogPerson(TransferContext& ctx, TextView label, const Text& surname, const Text& first_name) {
  ctx.log.SetColour(log_colour::kLabel);
  ctx.log.Write(label);
  ctx.log.SetColour(log_colour::kBright);
  ctx.log.Write(PassText(surname + " " + first_name));
  ctx.log.SetColour(log_colour::kNormal);
}

}  // namespace qz
