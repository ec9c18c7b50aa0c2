#ifndef QZ_TESTS_SUPPORT_CHILD_PROCESS_H_
#define QZ_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <functional>
#include <memory>

namespace qz {

/// Runs a function in another process, for tests of what other instances
/// of the program see. The child waits for `Go` (unless started with
/// `go_now`), runs the function, reports its result (0..255) and then holds
/// on (keeping its files and locks) until `Finish`.
///
/// On POSIX the child is a fork. On Windows it is the test program started
/// again with `CreateProcess` on the current test alone: it replays the test
/// up to this point (with the same temporary directories, see `TempDir`),
/// takes the role of this child there and never returns from the
/// constructor; the other children of the test are inert in it. The parent's
/// constructor returns once the child has reached that point, so what the
/// test did before is done in both before either goes on.
class ChildProcess {
 public:
  explicit ChildProcess(std::function<int()> body, bool go_now = true);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Lets a child started with `go_now` false run its function.
  void Go();
  /// Waits until the function returned; its result, or -1 when the child died.
  int Result();
  /// Lets the child end (releasing what it holds) and waits for it.
  void Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_CHILD_PROCESS_H_
