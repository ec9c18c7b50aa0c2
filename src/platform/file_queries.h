#ifndef QZ_PLATFORM_FILE_QUERIES_H_
#define QZ_PLATFORM_FILE_QUERIES_H_

#include <cstdint>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

/// True for the error numbers of a search that answered "not there": the
/// name (2), a directory on its way (3) or any match (18) is missing.
/// Every other error is a search that failed and says nothing about the name.
bool IsNotFound(int dos_error);

/// Size of the ordinary file `name` (read-only, hidden, system and archive
/// files count): 0 with `*size` set when the search answered (0 for a file
/// that is missing, empty or a directory), else the search's DOS error
/// number with `*size` 0.
int FindFileSize(FileSystem& fs, const Text& name, uint32_t* size);

/// Whether `name` (without a trailing separator) is an existing directory:
/// 0 with `*exists` set when the search answered (a name ending with the
/// separator is no directory), else the search's DOS error number.
int FindDir(FileSystem& fs, const Text& name, bool* exists);

/// `FindFileSize` for checks where a failed search may count as a missing
/// file (nothing is written or skipped on its strength).
uint32_t FileSizeOf(FileSystem& fs, const Text& name);

/// `FindDir` for checks where a failed search may count as no directory.
bool DirExists(FileSystem& fs, const Text& name);

}  // namespace qz

#endif  // QZ_PLATFORM_FILE_QUERIES_H_
