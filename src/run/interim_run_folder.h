#ifndef QZ_RUN_INTERIM_RUN_FOLDER_H_
#define QZ_RUN_INTERIM_RUN_FOLDER_H_

// Stand-ins, until the run's record (transcript, run folder) and the run
// lock are in place, for what a run keeps in the folder "qz18-19" of the
// new data directory. Replace them by those pieces when they come.

#include <memory>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "text/text.h"

namespace qz::interim {

/// The records folder of a run and the run's own names in it.
struct RunFolder {
  Text dir;    ///< "qz18-19" of the new data directory, ending with the separator
  Text stamp;  ///< "2019-01-02_08-15-00", with "_2", "_3", ... when taken
  LocalTime start;
  Text TranscriptPath() const { return dir + stamp + ".log"; }
  Text RunDir() const { return dir + stamp + kPathSep; }
};

/// The folder "qz18-19" of `target_root` (which ends with the separator).
Text RecordsFolder(const Text& target_root);
/// "YYYY-MM-DD_HH-MM-SS".
Text StartStamp(const LocalTime& t);
/// Makes the records folder when missing and takes a stamp no transcript
/// or run directory has yet. 0 or a DOS error number.
int PrepareRunFolder(FileSystem& fs, const Text& target_root, const LocalTime& start,
                     RunFolder* out);

/// The workstation's name, empty when unknown.
Text Workstation(const ProcessInfo& process);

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

/// A transcript: UTF-8 lines with CR LF ends, each written as it comes.
class Transcript {
 public:
  static int Create(FileSystem& fs, const Text& path, std::unique_ptr<Transcript>* out);
  ~Transcript();
  /// A line of CP852 text; the first write error ends the writing.
  void Line(TextView text);
  int error() const { return error_; }

 private:
  explicit Transcript(std::unique_ptr<File> file) : file_(std::move(file)) {}
  std::unique_ptr<File> file_;
  int error_ = 0;
};

}  // namespace qz::interim

#endif  // QZ_RUN_INTERIM_RUN_FOLDER_H_
