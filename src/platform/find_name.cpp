/*
 * Refuses a malformed name (a control character anywhere, a wildcard in its last component) before
 * passing the search on unchanged.
 */
#include "platform/find_name.h"

namespace qz {

int FindName(FileSystem& fs, const Text& path, uint8_t attributes, std::vector<DirEntry>* out) {
  out->clear();
  const std::size_t sep = LastPathSep(path);
  // With no separator, the whole path is the name.
  const std::size_t name_start = sep == Text::npos ? 0 : sep + 1;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<uint8_t>(path[i]);
    if (c < 0x20 || (i >= name_start && (c == '*' || c == '?'))) return dos::kInvalidFormat;
  }
  return fs.Find(path, attributes, out);
}

}  // namespace qz
