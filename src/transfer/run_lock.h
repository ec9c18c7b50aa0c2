#ifndef QZ_TRANSFER_RUN_LOCK_H_
#define QZ_TRANSFER_RUN_LOCK_H_

#include <cstdint>
#include <memory>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

/// The folder of the new data directory that keeps what the program itself
/// writes there for its own use: the run lock and the run transcripts.
inline constexpr char kProgramFolder[] = "qz18-19";
/// The run lock's file in that folder.
inline constexpr char kRunLockName[] = "qz18-19.lck";

/// Who holds a run lock, as its file tells (empty texts while the holder
/// has not yet written them).
struct RunLockHolder {
  Text workstation;
  Text started;
};

/// One run's exclusive hold on an installation, so that two runs never
/// convert into the same installation at once (the same firm would be
/// converted twice into one directory and listed twice). The hold is a
/// byte-range lock on the lock file, kept while the object lives; the
/// operating system drops it when the process ends, however it ends, so a
/// lock file left by a dead process never blocks a later run. The locked
/// byte lies far beyond the file's text, so that another run can still read
/// who holds the lock where locks are mandatory.
class RunLock {
 public:
  enum class Result {
    kHeld,    ///< this run holds the lock
    kBusy,    ///< another run holds it: `holder()` tells who
    kFailed,  ///< the folder or the file cannot be made or used: `error()`
  };

  RunLock() = default;
  /// Releases the lock.
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  /// Takes the lock of the installation whose data directory is
  /// `target_root` (empty or ending with the separator): makes the folder
  /// and the lock file when they are missing, locks, then writes
  /// `workstation` and `started` into the file. Nothing is written when the
  /// lock is another run's.
  Result Acquire(FileSystem& fs, const Text& target_root, const Text& workstation,
                 const Text& started);
  /// Lets go of the lock (the file stays, with the last holder's name).
  void Release();

  bool held() const { return held_; }
  const RunLockHolder& holder() const { return holder_; }
  int error() const { return error_; }
  /// The lock file's full name.
  const Text& path() const { return path_; }

 private:
  Result Fail(int error);

  std::unique_ptr<File> file_;
  bool held_ = false;
  RunLockHolder holder_;
  int error_ = 0;
  Text path_;
};

/// The byte of the lock file that a run locks.
inline constexpr uint32_t kRunLockByte = 0x7FFFFFF0;

}  // namespace qz

#endif  // QZ_TRANSFER_RUN_LOCK_H_
