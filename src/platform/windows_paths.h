#ifndef QZ_PLATFORM_WINDOWS_PATHS_H_
#define QZ_PLATFORM_WINDOWS_PATHS_H_

#include <cstddef>
#include <string>

#include "text/text.h"

namespace qz {

/// How Windows reads a path the program gives it, kept free of the Windows
/// headers so it builds and is tested everywhere. Both "\" and "/" separate
/// directories here.

/// Length of the root at the start of `path`: "C:\" (3), "C:" (2), "\" (1),
/// "\\server\share\" or "\\server\share" (through the share), "\\?\C:\" and
/// "\\.\C:\" (through the drive), "\\?\UNC\server\share\"; 0 for a relative
/// path.
std::size_t PathRootLength(TextView path);

/// True for a name Windows takes as a device whatever the directory: CON,
/// PRN, AUX, NUL, COM0..COM9, LPT0..LPT9, CONIN$ and CONOUT$, in any case,
/// with or without an extension and trailing blanks ("nul.txt", "Con ").
bool IsReservedDeviceName(TextView name);

/// True when a component of a path (not its root) cannot name a file on
/// Windows: a control character, one of < > : " | ? *, or a device name.
bool IsForbiddenComponent(TextView component);

/// True when `path` is the root of a UNC share, "\\server\share", without
/// anything after it (not even a separator).
bool IsUncShareRoot(TextView path);

/// The form of an absolute path (as GetFullPathNameW gives it) that every
/// file function takes whatever its length: "\\?\C:\..." and
/// "\\?\UNC\server\share\..."; paths that already carry a "\\?\" or "\\.\"
/// prefix are returned as they are.
std::u16string LongPathForm(std::u16string full);

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_PATHS_H_
