#ifndef QZ_TRANSFER_STAFF_QUESTION_H_
#define QZ_TRANSFER_STAFF_QUESTION_H_

#include <string_view>

#include "text/text.h"

namespace qz {

struct TransferContext;

/// Waits in the progress log for "T" or "N" (and "W" when `answers` holds
/// it), accepted in either case; other keys are ignored. The answer is
/// shown after the question. Returns the upper-case letter.
char AskStaffKey(TransferContext& ctx, std::string_view answers);

/// The person line of the staff files, without a line end: `label` in the
/// label colour, then the surname and the first name (through the text pass)
/// in the bright colour; then sets `log_colour::kNormal`.
void LogPerson(TransferContext& ctx, TextView label, const Text& surname, const Text& first_name);

}  // namespace qz

#endif  // QZ_TRANSFER_STAFF_QUESTION_H_
