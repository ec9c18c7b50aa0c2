#ifndef QZ_PLATFORM_WINDOWS_FILE_SYSTEM_H_
#define QZ_PLATFORM_WINDOWS_FILE_SYSTEM_H_

#include <memory>

#include "platform/file_system.h"

namespace qz {

/// The real file system on Windows. CP852 names become UTF-16 through the
/// program's own code page table (never the system's); both separators are
/// taken; paths of any length, drive letters and UNC paths
/// ("\\server\share\...") work. Share modes and byte-range locks are the
/// system's own (`LockFileEx`), so they hold against every other program and
/// workstation; Windows error numbers become the DOS numbers the program
/// tests. Directory searches match their patterns themselves, on the long
/// names only, so "*.REK" never matches through an 8.3 short name. Device
/// names (CON, NUL, COM1, ...) and characters Windows forbids in names are
/// refused with `dos::kInvalidName` wherever they appear in a path, so a
/// name from a data file can never reach a device. Letter case is ignored
/// by the system itself; a rename that changes only the case is done in two
/// steps so that it works on every file system.
///
/// `SyncToDisk` forces out, one by one, every file this object wrote into
/// since the last sync (Windows gives no sync of a whole volume to a user);
/// a file's `Publish` forces it out as `Flush` does.
class WindowsFileSystem : public FileSystem {
 public:
  struct Unsynced;

  WindowsFileSystem();
  ~WindowsFileSystem() override;
  int Open(const Text& path, Access access, Sharing sharing, std::unique_ptr<File>* out) override;
  int Create(const Text& path, std::unique_ptr<File>* out) override;
  int CreateNew(const Text& path, std::unique_ptr<File>* out) override;
  int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) override;
  int Rename(const Text& from, const Text& to) override;
  int Remove(const Text& path) override;
  int MakeDir(const Text& path) override;
  int RemoveDir(const Text& path) override;
  int SyncToDisk(const Text& path) override;
  std::unique_ptr<PendingSync> BeginSync(const Text& path) override;
  int CurrentDir(Text* out) override;

 private:
  /// Forces out the files written since the last sync that are still open.
  int FlushOpenFiles();

  std::shared_ptr<Unsynced> unsynced_;
};

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_FILE_SYSTEM_H_
