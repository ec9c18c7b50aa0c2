#ifndef QZ_PLATFORM_PATH_KEY_H_
#define QZ_PLATFORM_PATH_KEY_H_

#include <vector>

#include "text/text.h"

namespace qz {

/// The form under which the file layers that keep their own books (the
/// preview overlay, the run journal) know a path: letters folded as file
/// names compare them, "/" taken as the separator too, runs of separators
/// and "." steps dropped, ".." steps applied, no trailing separator (except
/// for a root). Two paths that name the same file of a run give one key.
/// A relative path stays relative; make it absolute first.
Text PathKey(TextView path);
/// The key of `path`, a relative one taken from the directory `cwd` (when
/// one is given).
Text PathKeyFrom(const Text& cwd, const Text& path);

/// The parent of a key ("" for a key without a separator; a root stays).
Text ParentKey(TextView key);

/// The last component of a path as written (its letter case kept), without
/// a trailing separator.
Text LastName(TextView path);

/// True when `key` is `prefix` or lies below it (both keys).
bool KeyWithin(TextView key, TextView prefix);
/// True when `key` lies within any of the keys `dirs`.
bool KeyWithinAny(TextView key, const std::vector<Text>& dirs);

/// True when `path` starts from a root (a separator, or a drive letter and
/// a colon).
bool IsAbsolutePath(TextView path);

}  // namespace qz

#endif  // QZ_PLATFORM_PATH_KEY_H_
