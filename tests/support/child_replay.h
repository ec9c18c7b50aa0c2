#ifndef QZ_TESTS_SUPPORT_CHILD_REPLAY_H_
#define QZ_TESTS_SUPPORT_CHILD_REPLAY_H_

#include <string>
#include <vector>

namespace qz {

/// The bookkeeping that lets a child process replay the current test (see
/// `ChildProcess` on Windows): the temporary directories the test made and
/// the children it started, counted per test.
namespace child_replay {

/// The environment variables a replaying child is started with.
inline constexpr char kRoleVar[] = "QZ_CHILD_ROLE";
inline constexpr char kDirsVar[] = "QZ_CHILD_DIRS";

/// The value of `kDirsVar` for the directories given (UTF-8): "|" between
/// them, every byte beyond ASCII and "|" and "%" written as %XX, so that it
/// passes any environment unchanged.
std::string EncodeDirs(const std::vector<std::string>& dirs);
std::vector<std::string> DecodeDirs(const std::string& value);

/// Remembers a temporary directory made by the current test.
void NoteTempDir(const std::string& native);
/// The temporary directories the current test made so far, in order.
std::vector<std::string> TempDirsOfCurrentTest();
/// In a replaying child: the parent's temporary directory that the next
/// one made stands for; empty in any other process.
std::string NextInheritedTempDir();
/// The number of the next child the current test starts (1 for the first).
int NextChildNumber();
/// The full name of the current test ("Suite.Name").
std::string CurrentTestName();

}  // namespace child_replay

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_CHILD_REPLAY_H_
