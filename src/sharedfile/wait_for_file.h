#ifndef QZ_SHAREDFILE_WAIT_FOR_FILE_H_
#define QZ_SHAREDFILE_WAIT_FOR_FILE_H_

#include <memory>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

struct SharedEnv;
class Ui;

/// Asks with the " NET Info" box whether to go on waiting for a file that
/// another workstation holds: true for "Tak".
bool AskWhetherToWait(Ui& ui);

/// True for the errors of an open or lock that another workstation's hold
/// on the file caused (sharing and lock violations).
bool HeldElsewhere(int dos_error);

/// Opens the existing file `path` in the current open mode (`SetFileMode`),
/// waiting while another workstation holds it: cycles of `kMaxRetries`
/// attempts `kRetryDelayMs` apart, each followed by the question of
/// `AskWhetherToWait`, until the open succeeds, fails otherwise, or the
/// user gives up. Returns the DOS error number of the last attempt.
int OpenWaiting(SharedEnv& ctx, const Text& path, std::unique_ptr<File>* out);

}  // namespace qz

#endif  // QZ_SHAREDFILE_WAIT_FOR_FILE_H_
