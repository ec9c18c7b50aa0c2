#ifndef QZ_RUN_INTERIM_RUN_FOLDER_H_
#define QZ_RUN_INTERIM_RUN_FOLDER_H_

// A stand-in, until the run lock of the reliability work is in place, for
// the lock a run holds in the records folder "qz18-19" of the new data
// directory. Replace it by that piece when it comes.

#include <memory>

#include "platform/file_system.h"
#include "text/text.h"

namespace qz::interim {

/// The run lock of a new installation: a file of the records folder whose
/// first byte is held locked while a run (or an undo) works on it, with the
/// holder's workstation and start time in it. A dead holder's lock is gone
/// with its process.
class RunLock {
 public:
  /// Takes the lock; `dos::kLockViolation` with `*holder` ("workstation,
  /// start time") when another process holds it.
  static int Take(FileSystem& fs, const Text& records_folder, const Text& who,
                  std::unique_ptr<RunLock>* out, Text* holder);
  ~RunLock();

 private:
  explicit RunLock(std::unique_ptr<File> file) : file_(std::move(file)) {}
  std::unique_ptr<File> file_;
};

}  // namespace qz::interim

#endif  // QZ_RUN_INTERIM_RUN_FOLDER_H_
