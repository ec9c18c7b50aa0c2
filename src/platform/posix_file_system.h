#ifndef QZ_PLATFORM_POSIX_FILE_SYSTEM_H_
#define QZ_PLATFORM_POSIX_FILE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/private_dirs.h"

namespace qz {

/// A listing of one directory that lookups there may take their names from
/// (see `FileSystem::ReuseListing`); made when first needed, dropped when
/// the process itself changes the directory.
struct ReusedListing {
  std::string dir;  ///< on disk, without a trailing separator; empty: none
  bool listed = false;
  std::vector<std::string> names;  ///< as on disk, "." and ".." left out
};

/// The real file system on POSIX: CP852 names are mapped to UTF-8, existing
/// names are resolved without regard to case, errno values become DOS error
/// numbers, and sharing modes and locks are open-file-description locks so
/// that instances of the program exclude each other. Directories made
/// private are looked up in what this object put there (`PrivateDirs`).
class PosixFileSystem : public FileSystem {
 public:
  int Open(const Text& path, Access access, Sharing sharing, std::unique_ptr<File>* out) override;
  int Create(const Text& path, std::unique_ptr<File>* out) override;
  int CreateNew(const Text& path, std::unique_ptr<File>* out) override;
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override;
  int Rename(const Text& from, const Text& to) override;
  int Remove(const Text& path) override;
  int MakeDir(const Text& path) override;
  int MakePrivateDir(const Text& path) override;
  void EndPrivateDir(const Text& path) override;
  int SyncToDisk(const Text& path) override;
  std::unique_ptr<PendingSync> BeginSync(const Text& path) override;
  void ReuseListing(const Text& dir) override;
  void EndListingReuse() override { reused_ = ReusedListing(); }
  int RemoveDir(const Text& path) override;
  int CurrentDir(Text* out) override;

 private:
  int MakeDirectory(const Text& path, bool make_private);
  /// The process changed the directory `native_dir`.
  void Changed(const std::string& native_dir);
  /// Opens the directory `path` for a sync of its file system.
  int OpenForSync(const Text& path, int* fd);

  PrivateDirs private_dirs_;
  ReusedListing reused_;
  /// The last path a search found spelled as on disk, with its file type
  /// bits, for the open that usually follows the size test: it then needs
  /// no look of its own. Forgotten when the process changes a directory.
  Text open_path_;
  uint32_t open_type_ = 0;
};

}  // namespace qz

#endif  // QZ_PLATFORM_POSIX_FILE_SYSTEM_H_
