#ifndef QZ_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
#define QZ_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_

#include <map>

#include "platform/file_system.h"

namespace qz {

/// Operations the fault-injecting file system can fail. `CreateNew` counts
/// as a create, `RemoveDir` as a remove.
enum class FsOp { kOpen, kCreate, kRead, kWrite, kSeek, kSize, kTruncate, kFlush, kClose,
                  kLock, kUnlock, kFind, kRename, kRemove, kMakeDir, kSync };

/// A file system for tests: forwards to another one (usually the real one
/// on a temporary directory) and fails the N-th call of a chosen operation
/// (counted from when the failure is armed, across all files) with a chosen
/// DOS error number. A failed call does nothing else. A failure may be
/// aimed at one file: only calls whose path (for calls on an open file, the
/// path it was opened by) contains `path_part`, in any letter case and with
/// "/" and "\\" taken as one, count. A file's `Publish` counts as a
/// `FsOp::kFlush`.
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner);
  ~FaultyFileSystem() override;

  /// The `nth` (1-based) next call of `op` (on a path containing
  /// `path_part`, when given) fails with `error`.
  void FailNth(FsOp op, int nth, int error, const Text& path_part = Text());
  /// Every such call of `op` from the `nth` next on fails with `error`.
  void FailFrom(FsOp op, int nth, int error, const Text& path_part = Text());
  void Clear();
  /// Calls of `op` seen so far (on any path).
  int calls(FsOp op) const;
  /// Calls failed on purpose so far, and the path of the last one.
  int injected() const { return injected_; }
  const Text& last_injected_path() const { return last_injected_path_; }

  int Open(const Text& path, Access access, Sharing sharing, std::unique_ptr<File>* out) override;
  int Create(const Text& path, std::unique_ptr<File>* out) override;
  int CreateNew(const Text& path, std::unique_ptr<File>* out) override;
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override;
  int Rename(const Text& from, const Text& to) override;
  int Remove(const Text& path) override;
  int MakeDir(const Text& path) override;
  /// Counted and failed as `FsOp::kMakeDir`.
  int MakePrivateDir(const Text& path) override;
  void EndPrivateDir(const Text& path) override { inner_.EndPrivateDir(path); }
  int SyncToDisk(const Text& path) override;
  void ReuseListing(const Text& dir) override { inner_.ReuseListing(dir); }
  void EndListingReuse() override { inner_.EndListingReuse(); }
  int RemoveDir(const Text& path) override;
  int CurrentDir(Text* out) override;

  /// Decides one call of `op` on `path`: 0 to forward it, or the error to
  /// return.
  int Check(FsOp op, const Text& path);

 private:
  struct Rule {
    int nth = 0;
    int error = 0;
    bool sticky = false;
    Text path_part;  ///< upper-cased; empty for every path
    int seen = 0;
  };
  int Opened(int err, const Text& path, std::unique_ptr<File> inner, std::unique_ptr<File>* out);

  FileSystem& inner_;
  std::map<FsOp, Rule> rules_;
  std::map<FsOp, int> calls_;
  int injected_ = 0;
  Text last_injected_path_;
};

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_FAULTY_FILE_SYSTEM_H_
