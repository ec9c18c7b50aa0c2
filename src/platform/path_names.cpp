/*
 * Finds separators and rewrites them with the platform's own separator.
 */
#include "platform/path_names.h"

namespace qz {

std::size_t LastPathSep(TextView path) {
  // Scans from the end, so the first hit is the last separator.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsPathSep(path[i - 1])) return i - 1;
  }
  return Text::npos;
}

Text WithNativeSeparators(Text path) {
  for (char& c : path) {
    if (IsPathSep(c)) c = kPathSep;
  }
  return path;
}

}  // namespace qz
