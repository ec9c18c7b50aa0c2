#ifndef QZ_SHAREDFILE_FILE_MODE_H_
#define QZ_SHAREDFILE_FILE_MODE_H_

#include <cstdint>
#include <memory>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

struct SharedEnv;

/// Remembers the current process-wide open mode (one slot, not a stack) and
/// makes `mode` current.
void SetFileMode(SharedEnv& ctx, uint8_t mode);
/// Makes the mode remembered by the last `SetFileMode` current again.
void RestoreFileMode(SharedEnv& ctx);
/// Opens the existing file `path` in the current open mode; a DOS error number.
int OpenInFileMode(SharedEnv& ctx, const Text& path, std::unique_ptr<File>* out);

/// Locks byte 0 (length 1) of an open file; true on success.
bool LockFirstByte(File& file);
/// Releases the lock of `LockFirstByte`; true on success.
bool UnlockFirstByte(File& file);
/// True when a search for ordinary files (read-only, hidden, system and
/// archive allowed; directories not matched) finds `path`; a failed search
/// gives false, so this is for checks where that is harmless.
bool NameExists(FileSystem& fs, const Text& path);
/// The same search telling a missing name from a failed search: 0 with
/// `*exists` set when the search answered, else its DOS error number.
int LookUpName(FileSystem& fs, const Text& path, bool* exists);

}  // namespace qz

#endif  // QZ_SHAREDFILE_FILE_MODE_H_
