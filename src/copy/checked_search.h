#ifndef QZ_COPY_CHECKED_SEARCH_H_
#define QZ_COPY_CHECKED_SEARCH_H_

#include <cstdint>
#include <vector>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

struct CopyEnv;
class ProgressLog;

/// Directory searches whose failures are shown. A search that failed (a
/// network drive that did not answer, a denied directory) says nothing
/// about the name: it is never taken for a missing file, which would skip
/// data in silence or overwrite a file without the question. Each of these
/// logs the name and the DOS error number in the error colour, waits for a
/// key, and returns false; the caller then skips the item.

/// The log line of a search for `name` that failed with `dos_error`.
Text SearchFailure(const Text& name, int dos_error);
/// Logs `SearchFailure` in the error colour and waits for a key.
void ReportSearchFailure(ProgressLog& log, const Text& name, int dos_error);

/// The size of the ordinary file `name` (0 when it is missing or empty).
bool CheckedFileSize(CopyEnv& ctx, const Text& name, uint32_t* size);
/// Whether `name` is an existing directory.
bool CheckedDirExists(CopyEnv& ctx, const Text& name, bool* exists);
/// The entries matching `pattern` (none when nothing matched).
bool CheckedFind(CopyEnv& ctx, const Text& pattern, uint8_t attributes,
                 std::vector<DirEntry>* found);

}  // namespace qz

#endif  // QZ_COPY_CHECKED_SEARCH_H_
