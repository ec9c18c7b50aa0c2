#ifndef QZ_PLATFORM_FIND_NAME_H_
#define QZ_PLATFORM_FIND_NAME_H_

#include <cstdint>
#include <vector>

#include "platform/file_system.h"

namespace qz {

/// A directory search for one plain name, as an existence test makes it:
/// `FileSystem::Find` of `path`, except that a badly formed name (a control
/// character anywhere, a wildcard in the name, where it would make the
/// search match other files) is `dos::kInvalidFormat` without a search.
int FindName(FileSystem& fs, const Text& path, uint8_t attributes, std::vector<DirEntry>* out);

}  // namespace qz

#endif  // QZ_PLATFORM_FIND_NAME_H_
