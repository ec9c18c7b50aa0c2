#ifndef QZ_PLATFORM_FILE_SYSTEM_H_
#define QZ_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/path_names.h"
#include "platform/pending_sync.h"
#include "text/text.h"

namespace qz {

/// DOS error numbers, as the program reports and tests them. Every file
/// operation returns one (0 for success).
namespace dos {
inline constexpr int kOk = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInvalidEnvironment = 10;
inline constexpr int kInvalidFormat = 11;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteProtected = 19;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kHandleEof = 38;
inline constexpr int kFileExists = 80;
inline constexpr int kDiskFull = 112;
inline constexpr int kInvalidName = 123;
inline constexpr int kDirNotEmpty = 145;
}  // namespace dos

/// DOS file attributes, as directory searches report and filter them.
namespace attr {
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolumeId = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
inline constexpr uint8_t kAnyFile = 0x3F;
/// Ordinary files: read-only, hidden, system and archive allowed.
inline constexpr uint8_t kOrdinary = kReadOnly | kHidden | kSystem | kArchive;
}  // namespace attr

/// Access part of an open mode.
enum class Access : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

/// Sharing part of an open mode: what other openers (other instances of this
/// program) may do while the file is open.
enum class Sharing : uint8_t {
  kCompatibility = 0x00,
  kExclusive = 0x10,
  kDenyWrite = 0x20,
  kDenyRead = 0x30,
  kDenyNone = 0x40,
};

/// An open file: a byte stream with a position. Every call returns a DOS
/// error number; after `Close` every call returns `dos::kInvalidHandle`.
class File {
 public:
  virtual ~File() = default;
  /// Reads up to `n` bytes at the position; `*got` is the count read, less
  /// than `n` only at the end of the file (0 there).
  virtual int Read(void* buf, std::size_t n, std::size_t* got) = 0;
  /// Writes all `n` bytes at the position or fails (a full disk is
  /// `dos::kDiskFull`).
  virtual int Write(const void* buf, std::size_t n) = 0;
  virtual int Seek(uint64_t pos) = 0;
  virtual int Tell(uint64_t* pos) = 0;
  virtual int Size(uint64_t* size) = 0;
  /// Cuts the file at the current position.
  virtual int Truncate() = 0;
  /// Forces written data to the disk.
  virtual int Flush() = 0;
  /// Makes the written data visible to openers on other workstations: on a
  /// network file system they are forced out as by `Flush`; on a local disk
  /// every opener sees them at once and nothing needs doing.
  virtual int Publish() { return Flush(); }
  /// Byte-range lock of [off, off + len), failing at once with
  /// `dos::kLockViolation` when another opener holds an overlapping lock.
  virtual int Lock(uint32_t off, uint32_t len) = 0;
  virtual int Unlock(uint32_t off, uint32_t len) = 0;
  virtual int Close() = 0;
};

/// One entry found by a directory search.
struct DirEntry {
  Text name;          ///< the name as stored (CP852), without directory
  uint32_t size = 0;  ///< bytes (0 for a directory; capped at 0xFFFFFFFF)
  uint8_t attributes = 0;
};

/// The file system as the program sees it. Names are CP852 texts; existing
/// files and directories are found without regard to letter case (ASCII and
/// Polish letters), at every level of the path. A missing file is
/// `dos::kFileNotFound`, a missing directory on the way `dos::kPathNotFound`,
/// a new name with a wildcard or a control character and any path holding
/// a zero byte `dos::kInvalidName`. Opening a directory as a file is
/// `dos::kAccessDenied`.
///
/// Byte-range locks are mandatory between instances of the program, as on
/// the office's Windows shares: emptying a file (`Create`, `Truncate`) or
/// writing into a range that another opener holds locked fails with
/// `dos::kLockViolation` and changes nothing.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing file.
  virtual int Open(const Text& path, Access access, Sharing sharing,
                   std::unique_ptr<File>* out) = 0;
  /// Creates a file, or empties an existing one (whatever the case of its
  /// name), open for reading and writing.
  virtual int Create(const Text& path, std::unique_ptr<File>* out) = 0;
  /// Creates a file that must not exist yet, open for reading and writing:
  /// `dos::kFileExists` when the name exists in any case. Exclusive: of
  /// two openers racing to create one name, one gets the new file and the
  /// other `dos::kFileExists`.
  virtual int CreateNew(const Text& path, std::unique_ptr<File>* out) = 0;
  /// Searches a directory: `pattern` is a directory path followed by a name
  /// pattern with `*` and `?` ("*.*" matches every name), matched without
  /// regard to case. Ordinary files are always eligible; hidden, system and
  /// directory entries only when their bit is in `attributes`. Fills `out`
  /// in a stable order and returns 0, or `dos::kNoMoreFiles` (18) when
  /// nothing matched, `dos::kPathNotFound` when the directory is missing,
  /// `dos::kInvalidFormat` (11) for a pattern with a control character.
  virtual int Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) = 0;
  /// Renames a file or directory. Never replaces another file: a `to` that
  /// exists (in any case) fails with `dos::kFileExists`, except when it is
  /// the same file, which then takes the letter case of `to`.
  virtual int Rename(const Text& from, const Text& to) = 0;
  /// Deletes a file. A directory or a read-only file is refused with
  /// `dos::kAccessDenied`.
  virtual int Remove(const Text& path) = 0;
  /// Creates a directory; `dos::kFileExists` when the name exists in any
  /// case, `dos::kPathNotFound` when its parent is missing.
  virtual int MakeDir(const Text& path) = 0;
  /// `MakeDir` of a directory that nobody but this process writes into
  /// until `EndPrivateDir` (nor into the directories it makes inside): the
  /// file system may then answer lookups there from what it put there
  /// itself instead of looking at the disk.
  virtual int MakePrivateDir(const Text& path) { return MakeDir(path); }
  /// Others may write into `path` (made by `MakePrivateDir`) from now on.
  virtual void EndPrivateDir(const Text& path) { (void)path; }
  /// Until `EndListingReuse`, lookups in the directory `dir` may take the
  /// names from one listing of it, made when first needed, instead of
  /// listing it for each name that is not there in its exact spelling: for
  /// a short group of lookups (one transfer item) that need not see names
  /// others add meanwhile. The process's own changes there are always seen.
  virtual void ReuseListing(const Text& dir) { (void)dir; }
  virtual void EndListingReuse() {}
  /// Puts everything this process has written into files on the file
  /// system that holds `path` on stable storage (it survives a power cut);
  /// returns the first write error met on the way, if any.
  virtual int SyncToDisk(const Text& path) = 0;
  /// Starts `SyncToDisk(path)` for what has been written so far and, where
  /// the file system can, returns while the sync goes on: the caller may go
  /// on writing (what it writes from now on needs a later sync). By default
  /// the sync is done before it returns.
  virtual std::unique_ptr<PendingSync> BeginSync(const Text& path) {
    return std::make_unique<EndedSync>(SyncToDisk(path));
  }
  /// Removes an empty directory; `dos::kDirNotEmpty` when it holds
  /// anything, `dos::kPathNotFound` when it is missing, `dos::kAccessDenied`
  /// when the name is a file.
  virtual int RemoveDir(const Text& path) = 0;
  /// The current directory, without a trailing separator (except for the
  /// root).
  virtual int CurrentDir(Text* out) = 0;
};

/// `FileSystem::ReuseListing` of a directory for as long as it lives.
class ReusedListingScope {
 public:
  ReusedListingScope(FileSystem& fs, const Text& dir) : fs_(fs) { fs_.ReuseListing(dir); }
  ~ReusedListingScope() { fs_.EndListingReuse(); }
  ReusedListingScope(const ReusedListingScope&) = delete;
  ReusedListingScope& operator=(const ReusedListingScope&) = delete;

 private:
  FileSystem& fs_;
};

}  // namespace qz

#endif  // QZ_PLATFORM_FILE_SYSTEM_H_
