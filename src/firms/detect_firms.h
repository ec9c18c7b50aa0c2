#ifndef QZ_FIRMS_DETECT_FIRMS_H_
#define QZ_FIRMS_DETECT_FIRMS_H_

#include "firms/firm_table.h"

namespace qz {

struct FirmsEnv;

/// Reads the old installation's firm list (opened exclusively, waiting and
/// asking while another workstation holds it) into `table`: every firm
/// whose directory exists in the old installation and not yet in the new
/// one, or there only with the unfinished mark of a run that was cut off
/// (`FirmEntry::unfinished`), at most 2048, in file order, each selected.
/// Every firm left out is logged: a directory that cannot be looked for, a
/// second firm whose directory differs from an earlier one's only in
/// letter case, a directory name that cannot be one. A list that cannot be
/// opened, whose size cannot be read or that is empty ends the process
/// (`ExitRequest{1}`).
void DetectFirms(FirmsEnv& ctx, FirmTable& table);

}  // namespace qz

#endif  // QZ_FIRMS_DETECT_FIRMS_H_
