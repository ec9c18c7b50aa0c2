#ifndef QZ_TESTS_SUPPORT_TEST_ENV_H_
#define QZ_TESTS_SUPPORT_TEST_ENV_H_

#include <filesystem>
#include <string>
#include <vector>

#include "platform/native_platform.h"
#include "run/context.h"
#include "support/faulty_file_system.h"
#include "support/headless_console.h"

namespace qz {

/// A fresh temporary directory below the system's, removed with everything
/// in it at the end. In a child process replaying a test (see
/// `ChildProcess`) it is the parent's directory of the same place instead,
/// left for the parent to remove.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// The directory as a program path (CP852), ending with the separator.
  Text path() const;
  /// The directory as an OS path (UTF-8), without a trailing separator.
  const std::string& native() const { return native_; }

 private:
  std::string native_;
  bool owned_ = true;
};

/// A program path with "/" for the system's separator, as tests spell the
/// paths they expect.
std::string WithSlashes(TextView path);

/// Everything a file holds, read through `fs`; "<not opened>" when it
/// cannot be opened.
std::string ReadThrough(FileSystem& fs, const Text& path);

/// The file system path of a UTF-8 path, on every platform (a plain
/// std::string would be read in the ANSI code page on Windows).
std::filesystem::path Utf8Path(const std::string& utf8);
/// The UTF-8 form of a file system path.
std::string Utf8Of(const std::filesystem::path& path);

/// The lines of `log` from row `first_row` to the cursor's row, trailing
/// blanks cut; a long line, which goes on on the next row (a row whose
/// 79th column is written is continued), comes back whole.
std::vector<Text> LogLines(const ProgressLog& log, int first_row);

/// Waits, at most a minute, until the file `p` exists: one process tells
/// another it has got somewhere by making a file. False after the minute.
bool AwaitFile(const std::filesystem::path& p);

/// Makes `dir` the current directory for as long as it lives, and the one
/// before again afterwards (a path without a drive letter is read on the
/// current directory's drive).
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path before_;
};

/// One test's whole world: a temporary directory, the real file system
/// behind a fault-injecting one, a headless console with a virtual clock,
/// process information and a clean `Context`.
struct TestEnv {
  TestEnv();

  TempDir dir;
  NativeFileSystem real_fs;
  FaultyFileSystem fs{real_fs};
  VirtualClock clock;
  HeadlessConsole console{&clock};
  ProcessInfo process;
  Platform platform{fs, console, clock, process};
  Context ctx{platform};

  /// `dir.path()` + `relative` (use "/" in `relative`; it becomes the
  /// platform's separator).
  Text Path(const Text& relative) const;
  /// Writes a file below the directory (parents created), bytes as given.
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  /// Reads a file below the directory; throws when it is missing.
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  /// Screen row `row` (1-based) as UTF-8.
  std::string Row(int row) { return console.screen().RowUtf8(row); }
};

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_TEST_ENV_H_
