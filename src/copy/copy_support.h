#ifndef QZ_COPY_COPY_SUPPORT_H_
#define QZ_COPY_COPY_SUPPORT_H_

#include "text/text.h"

namespace qz {

struct CopyEnv;

/// Small routines the copiers share; not for use outside the copy engine.
namespace copy_detail {

/// Logs `message` in the error colour, then sets `log_colour::kNormal`, and
/// notes the error with the `file` it concerns; when `wait`, waits for a
/// key so that the user sees the line.
void LogFailure(CopyEnv& ctx, const Text& message, const Text& file, bool wait);

/// A point between two files, with nothing open: the run shows its
/// progress there and may be stopped (see `RunGate`).
void BetweenFiles(CopyEnv& ctx);

/// What a failed create or open adds to its message: a note that another
/// program holds the file for a sharing or lock error, else nothing.
Text HeldNote(int dos_error);

}  // namespace copy_detail
}  // namespace qz

#endif  // QZ_COPY_COPY_SUPPORT_H_
