#ifndef QZ_TRANSFER_FIRM_LOOP_H_
#define QZ_TRANSFER_FIRM_LOOP_H_

#include <functional>

#include "firms/firm_table.h"

namespace qz {

struct FirmsEnv;
struct TransferContext;

/// Fills the firm table and marks the chosen firms; true to go on.
using FirmChooser = std::function<bool(FirmsEnv&, FirmTable&)>;

/// The firm stage of the run: lets the user choose firms, converts each
/// chosen firm and enters every firm that went through into the new
/// installation's firm list (created when missing), in key order, then
/// removes the firm's unfinished mark. A firm that cannot be entered is said
/// so and keeps its mark. A firm an earlier run left unfinished is converted
/// again, unless the list holds it already (that run was cut off after
/// listing it: only the mark goes). Every failure to write the list is
/// shown.
void RunFirmTransfers(TransferContext& ctx);
/// The same with another way of choosing the firms.
void RunFirmTransfers(TransferContext& ctx, const FirmChooser& choose);

}  // namespace qz

#endif  // QZ_TRANSFER_FIRM_LOOP_H_
