#ifndef QZ_PLATFORM_PATH_NAMES_H_
#define QZ_PLATFORM_PATH_NAMES_H_

#include <cstddef>

#include "text/text.h"

namespace qz {

/// The directory separator of this platform ("\" on Windows, "/"
/// elsewhere). The program builds, shows and stores every path with it: a
/// directory ends with it and a name follows.
#ifdef _WIN32
inline constexpr char kPathSep = '\\';
#else
inline constexpr char kPathSep = '/';
#endif

/// True for a character that separates directories in a path read from the
/// user, a file or the command line: `kPathSep`, and on Windows "/" too.
constexpr bool IsPathSep(char c) { return c == kPathSep || (kPathSep == '\\' && c == '/'); }

/// True when `path` ends with a separator.
inline bool EndsWithPathSep(TextView path) { return !path.empty() && IsPathSep(path.back()); }

/// Position of the last separator in `path`, `Text::npos` when none.
std::size_t LastPathSep(TextView path);

/// `path` with every separator written as `kPathSep`, as the program shows
/// and stores it.
Text WithNativeSeparators(Text path);

}  // namespace qz

#endif  // QZ_PLATFORM_PATH_NAMES_H_
