#ifndef QZ_TESTS_SUPPORT_TREE_SNAPSHOT_H_
#define QZ_TESTS_SUPPORT_TREE_SNAPSHOT_H_

#include <map>
#include <string>
#include <vector>

namespace qz::fixture {

/// Every file and directory below a native directory: relative path (with
/// "/") to the file's bytes, or to "<dir>" for a directory.
using TreeSnapshot = std::map<std::string, std::string>;

/// The tree below `root`, leaving out the relative paths in `skip` and
/// everything below them.
TreeSnapshot SnapshotTree(const std::string& root, const std::vector<std::string>& skip = {});

/// What differs between two snapshots, one line per path ("" when equal).
std::string DescribeDifference(const TreeSnapshot& before, const TreeSnapshot& after);

}  // namespace qz::fixture

#endif  // QZ_TESTS_SUPPORT_TREE_SNAPSHOT_H_
