/*
 * Turns paths into keys for comparing them: the root keeps its separator normalised, each name is
 * folded by FoldNameChar, empty and "." parts are dropped and ".." steps back. Two spellings of
 * one place thus give one key. The other functions take keys apart or test whether one lies at or
 * below a directory.
 */
#include "platform/path_key.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/name_match.h"

namespace qz {

namespace {

// Where the root of `path` ends: after "/" or "X:" (and a separator after it).
std::size_t RootLength(TextView path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    // "X:" alone gives 2 and "C:\a" gives 3, so a drive-relative path keeps its root without a
    // separator.
    return path.size() >= 3 && IsPathSep(path[2]) ? 3 : 2;
  }
  if (!path.empty() && IsPathSep(path[0])) {
    // A network name keeps its two leading separators.
    return path.size() >= 2 && IsPathSep(path[1]) ? 2 : 1;
  }
  return 0;
}

}  // namespace

bool IsAbsolutePath(TextView path) { return RootLength(path) > 0; }

Text PathKey(TextView path) {
  const std::size_t root_len = RootLength(path);
  Text key;
  for (std::size_t i = 0; i < root_len; ++i) {
    key += IsPathSep(path[i]) ? kPathSep : static_cast<char>(FoldNameChar(static_cast<uint8_t>(path[i])));
  }
  std::vector<Text> parts;
  std::size_t i = root_len;
  while (i < path.size()) {
    std::size_t j = i;
    while (j < path.size() && !IsPathSep(path[j])) ++j;
    TextView part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root_len == 0) {
        parts.emplace_back("..");
      }
    } else if (!part.empty() && part != ".") {
      Text folded;
      folded.reserve(part.size());
      for (char c : part) folded += static_cast<char>(FoldNameChar(static_cast<uint8_t>(c)));
      parts.push_back(std::move(folded));
    }
    i = j + 1;
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) key += kPathSep;
    key += parts[k];
  }
  return key;
}

Text ParentKey(TextView key) {
  std::size_t root_len = RootLength(key);
  std::size_t sep = key.rfind(kPathSep);
  // A key that is only its root, e.g. "C:\", is its own parent.
  if (sep == TextView::npos || key.size() <= root_len) return Text(key.substr(0, root_len));
  // The last separator belongs to the root: "C:\a" gives "C:\", "\\srv" gives "\\".
  if (sep < root_len) return Text(key.substr(0, root_len));
  return Text(key.substr(0, sep));
}

Text LastName(TextView path) {
  while (!path.empty() && IsPathSep(path.back())) path.remove_suffix(1);
  std::size_t i = path.size();
  while (i > 0 && !IsPathSep(path[i - 1])) --i;
  return Text(path.substr(i));
}

bool KeyWithin(TextView key, TextView prefix) {
  // An empty prefix matches nothing.
  if (prefix.empty()) return false;
  if (key.size() < prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
  // The match must end on a whole name: for "C:\a", "C:\a\b" matches but "C:\ab" does not.
  return key.size() == prefix.size() || IsPathSep(prefix.back()) || key[prefix.size()] == kPathSep;
}

bool KeyWithinAny(TextView key, const std::vector<Text>& dirs) {
  for (const Text& dir : dirs) {
    if (KeyWithin(key, dir)) return true;
  }
  return false;
}

Text PathKeyFrom(const Text& cwd, const Text& path) {
  // With no current directory a relative path gives a relative key.
  if (IsAbsolutePath(path) || cwd.empty()) return PathKey(path);
  return PathKey(cwd + kPathSep + path);
}

}  // namespace qz
