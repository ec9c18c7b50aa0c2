#ifndef QZ_RUN_TRANSCRIPT_H_
#define QZ_RUN_TRANSCRIPT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/text.h"

namespace qz {

/// A run's transcript file: UTF-8 (with a byte order mark, so that every
/// editor of the office reads the Polish letters) and CR LF line ends,
/// written as the run goes. What is given reaches the file on `Flush`, and
/// by itself once 64 KiB have gathered or, looked at every 16 lines, 250 ms
/// have passed since the last write; so a process that is killed leaves its
/// record up to the last flush. Control bytes are written as the screen
/// shows them.
class Transcript {
 public:
  /// Creates the transcript `path`, which must not exist: an existing file
  /// is never replaced (`dos::kFileExists`). 0 or a DOS error number.
  static int Create(FileSystem& fs, Clock& clock, const Text& path,
                    std::unique_ptr<Transcript>* out);
  ~Transcript();
  Transcript(const Transcript&) = delete;
  Transcript& operator=(const Transcript&) = delete;

  /// CP852 text on the current line.
  void Write(TextView text);
  /// Ends the current line.
  void EndLine();
  /// `Write`, then `EndLine`.
  void Line(TextView text);
  /// True while a line has text but no end yet.
  bool mid_line() const { return mid_line_; }
  /// Writes what has gathered.
  void Flush();
  /// Flushes and closes the file; nothing is written after it.
  void Close();

  const Text& path() const { return path_; }
  /// The first write or close error (0 while there is none); after it the
  /// transcript writes nothing more.
  int error() const { return error_; }

 private:
  Transcript(std::unique_ptr<File> file, Clock& clock, Text path);
  void MaybeFlush();

  std::unique_ptr<File> file_;
  Clock& clock_;
  Text path_;
  std::string pending_;  // UTF-8 not yet written
  uint64_t last_write_ms_ = 0;
  int lines_unchecked_ = 0;
  bool mid_line_ = false;
  int error_ = 0;
};

}  // namespace qz

#endif  // QZ_RUN_TRANSCRIPT_H_
