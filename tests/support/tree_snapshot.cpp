/*
 * Captures a directory tree as a map from relative, slash-separated path to file bytes, or "<dir>"
 * for directories, and compares two such maps. SnapshotTree walks recursively and prunes skipped
 * paths. DescribeDifference lists missing, changed and added paths in key order.
 */
#include "support/tree_snapshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::fixture {

namespace fs = std::filesystem;

TreeSnapshot SnapshotTree(const std::string& root, const std::vector<std::string>& skip) {
  TreeSnapshot out;
  // A root that does not exist gives an empty snapshot.
  if (!fs::exists(root)) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).generic_string();
    // Skip entry "a" matches "a" and "a/x" but not "ab".
    bool skipped = std::any_of(skip.begin(), skip.end(), [&](const std::string& s) {
      return rel == s || rel.rfind(s + "/", 0) == 0;
    });
    if (skipped) {
      // This stops the walk from descending into a skipped directory.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) {
      out[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out[rel] = s.str();
    }
  }
  return out;
}

std::string DescribeDifference(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::string d;
  for (const auto& [path, bytes] : before) {
    auto it = after.find(path);
    if (it == after.end()) {
      d += "missing: " + path + "\n";
    } else if (it->second != bytes) {
      d += "changed: " + path + " (" + std::to_string(bytes.size()) + " -> " +
           std::to_string(it->second.size()) + " bytes)\n";
    }
  }
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) d += "added: " + path + "\n";
  }
  return d;
}

}  // namespace qz::fixture
