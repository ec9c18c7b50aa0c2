#include "platform/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/background_sync.h"
#include "platform/name_match.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"
#include "text/cp852.h"

namespace qz {

namespace {

// Paths at least this long get the prefix that lifts the length limit of
// the file functions (CreateDirectoryW stops at MAX_PATH less 12).
constexpr std::size_t kLongPathFrom = MAX_PATH - 12;

// Not in every edition of the headers.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The attribute bits that DOS and Windows share.
constexpr DWORD kDosAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                 FILE_ATTRIBUTE_ARCHIVE;

int DosFromWin32(DWORD err, bool writing) {
  switch (err) {
    case ERROR_SUCCESS: return dos::kOk;
    case ERROR_FILE_NOT_FOUND: return dos::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME: return dos::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return dos::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_DELETE_PENDING:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_CANT_ACCESS_FILE: return dos::kAccessDenied;
    case ERROR_INVALID_HANDLE: return dos::kInvalidHandle;
    case ERROR_NO_MORE_FILES: return dos::kNoMoreFiles;
    case ERROR_WRITE_PROTECT: return dos::kWriteProtected;
    case ERROR_WRITE_FAULT: return dos::kWriteFault;
    case ERROR_READ_FAULT: return dos::kReadFault;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: return writing ? dos::kWriteFault : dos::kReadFault;
    case ERROR_SHARING_VIOLATION: return dos::kSharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_NOT_LOCKED:
    case ERROR_LOCK_FAILED: return dos::kLockViolation;
    case ERROR_HANDLE_EOF: return dos::kHandleEof;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return dos::kFileExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded: return dos::kDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return dos::kInvalidName;
    case ERROR_DIR_NOT_EMPTY: return dos::kDirNotEmpty;
    default: return dos::kGeneralFailure;
  }
}

int LastDos(bool writing) { return DosFromWin32(::GetLastError(), writing); }

// Checks every component of `path` after its root and gives the absolute
// form the file functions take.
int NativePath(TextView path, std::wstring* out) {
  out->clear();
  if (path.empty()) return dos::kFileNotFound;
  for (std::size_t i = PathRootLength(path); i < path.size();) {
    std::size_t j = i;
    while (j < path.size() && !IsPathSep(path[j])) ++j;
    TextView component = path.substr(i, j - i);
    if (component != "." && component != ".." && IsForbiddenComponent(component)) {
      return dos::kInvalidName;
    }
    i = j + 1;
  }
  std::wstring given = Cp852ToWide(WithNativeSeparators(Text(path)));
  DWORD n = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (n == 0) return LastDos(false);
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(given.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return n == 0 ? LastDos(false) : dos::kInvalidName;
  full.resize(n);
  if (full.size() >= kLongPathFrom) {
    std::u16string longer = LongPathForm(std::u16string(full.begin(), full.end()));
    full.assign(longer.begin(), longer.end());
  }
  *out = std::move(full);
  return dos::kOk;
}

// A directory path of a search ending with a separator.
std::wstring WithTrailingSep(std::wstring dir) {
  if (dir.empty() || dir.back() != L'\\') dir.push_back(L'\\');
  return dir;
}

bool IsDirectory(const std::wstring& native) {
  DWORD a = ::GetFileAttributesW(native.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

struct FileId {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(const std::wstring& native, FileId* id) {
  HANDLE h = ::CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (ok) *id = FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return ok;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  FileId ia, ib;
  return IdOf(a, &ia) && IdOf(b, &ib) && ia == ib;
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Renames through a free name beside the file: a change of letter case
// alone is not carried out by every file system (wine reports success and
// keeps the old name).
int RenameInTwoSteps(const std::wstring& from, const std::wstring& to) {
  for (int n = 0; n < 1000; ++n) {
    std::wstring step = from + L".~qz" + std::to_wstring(n);
    if (::GetFileAttributesW(step.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (!::MoveFileExW(from.c_str(), step.c_str(), 0)) {
      DWORD err = ::GetLastError();
      if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) continue;
      return DosFromWin32(err, true);
    }
    if (!::MoveFileExW(step.c_str(), to.c_str(), 0)) {
      int e = LastDos(true);
      ::MoveFileExW(step.c_str(), from.c_str(), 0);
      return e;
    }
    return dos::kOk;
  }
  return dos::kFileExists;
}

DWORD ShareFlags(Sharing sharing) {
  switch (sharing) {
    case Sharing::kExclusive: return 0;
    case Sharing::kDenyWrite: return FILE_SHARE_READ;
    case Sharing::kDenyRead: return FILE_SHARE_WRITE;
    case Sharing::kCompatibility:
    case Sharing::kDenyNone: break;
  }
  return FILE_SHARE_READ | FILE_SHARE_WRITE;
}

DWORD AccessFlags(Access access) {
  switch (access) {
    case Access::kRead: return GENERIC_READ;
    case Access::kWrite: return GENERIC_WRITE;
    case Access::kReadWrite: break;
  }
  return GENERIC_READ | GENERIC_WRITE;
}

class WindowsFile;

}  // namespace

// What this process wrote and has not put on stable storage yet: the open
// files written into, and the paths of those closed since (Windows has no
// sync of a whole file system that a user may call, so each is forced out
// by itself).
struct WindowsFileSystem::Unsynced {
  std::set<WindowsFile*> open;
  std::set<std::wstring> closed;
};

namespace {

/// An open file on Windows: a handle with its system share mode; locks are
/// `LockFileEx` ranges, which the system makes every other handle respect.
class WindowsFile : public File {
 public:
  WindowsFile(HANDLE handle, Access access, std::wstring path,
              std::shared_ptr<WindowsFileSystem::Unsynced> unsynced)
      : handle_(handle), access_(access), path_(std::move(path)), unsynced_(std::move(unsynced)) {}
  ~WindowsFile() override { Close(); }

  int Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    char* p = static_cast<char*>(buf);
    while (*got < n) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - *got, 1u << 30));
      DWORD r = 0;
      if (!::ReadFile(handle_, p + *got, chunk, &r, nullptr)) {
        DWORD err = ::GetLastError();
        if (err == ERROR_HANDLE_EOF) break;
        return DosFromWin32(err, false);
      }
      if (r == 0) break;
      *got += r;
    }
    return dos::kOk;
  }

  int Write(const void* buf, std::size_t n) override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    const char* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
      DWORD w = 0;
      if (!::WriteFile(handle_, p + done, chunk, &w, nullptr)) return LastDos(true);
      if (w == 0) return dos::kDiskFull;
      done += w;
      Dirty();
    }
    return dos::kOk;
  }

  int Seek(uint64_t pos) override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    if (pos > static_cast<uint64_t>(INT64_MAX)) return dos::kInvalidName;
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(pos);
    if (!::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return LastDos(false);
    return dos::kOk;
  }

  int Tell(uint64_t* pos) override {
    *pos = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    LARGE_INTEGER zero{}, at{};
    if (!::SetFilePointerEx(handle_, zero, &at, FILE_CURRENT)) return LastDos(false);
    *pos = static_cast<uint64_t>(at.QuadPart);
    return dos::kOk;
  }

  int Size(uint64_t* size) override {
    *size = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    LARGE_INTEGER s{};
    if (!::GetFileSizeEx(handle_, &s)) return LastDos(false);
    *size = static_cast<uint64_t>(s.QuadPart);
    return dos::kOk;
  }

  int Truncate() override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    if (access_ == Access::kRead) return dos::kAccessDenied;
    if (!::SetEndOfFile(handle_)) return LastDos(true);
    Dirty();
    return dos::kOk;
  }

  int Flush() override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    // A handle that cannot write has nothing to force (and Windows refuses
    // to flush it).
    if (access_ == Access::kRead) return dos::kOk;
    if (!::FlushFileBuffers(handle_)) return LastDos(true);
    if (dirty_) {
      dirty_ = false;
      unsynced_->open.erase(this);
    }
    return dos::kOk;
  }

  int Lock(uint32_t off, uint32_t len) override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    if (len == 0) return dos::kOk;
    OVERLAPPED at{};
    at.Offset = off;
    if (!::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, len, 0, &at)) {
      DWORD err = ::GetLastError();
      return err == ERROR_IO_PENDING ? dos::kLockViolation : DosFromWin32(err, false);
    }
    return dos::kOk;
  }

  int Unlock(uint32_t off, uint32_t len) override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    if (len == 0) return dos::kOk;
    OVERLAPPED at{};
    at.Offset = off;
    if (!::UnlockFileEx(handle_, 0, len, 0, &at)) return LastDos(false);
    return dos::kOk;
  }

  int Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return dos::kInvalidHandle;
    HANDLE h = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (dirty_) {
      dirty_ = false;
      unsynced_->open.erase(this);
      unsynced_->closed.insert(path_);
    }
    return ::CloseHandle(h) ? dos::kOk : LastDos(true);
  }

 private:
  void Dirty() {
    if (dirty_) return;
    dirty_ = true;
    unsynced_->open.insert(this);
  }

  HANDLE handle_;
  Access access_;
  std::wstring path_;
  std::shared_ptr<WindowsFileSystem::Unsynced> unsynced_;
  bool dirty_ = false;  ///< written since it was last forced out
};

// A handle of a disk file, or `dos::kAccessDenied` for anything else (a
// device reached through a "\\.\" path).
int Wrap(HANDLE h, Access access, const std::wstring& path,
         const std::shared_ptr<WindowsFileSystem::Unsynced>& unsynced, std::unique_ptr<File>* out) {
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return dos::kAccessDenied;
  }
  *out = std::make_unique<WindowsFile>(h, access, path, unsynced);
  return dos::kOk;
}

DirEntry EntryOf(const WIN32_FIND_DATAW& data) {
  DirEntry e;
  e.name = WideToCp852(data.cFileName);
  e.attributes = static_cast<uint8_t>(data.dwFileAttributes & kDosAttributes);
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    e.size = data.nFileSizeHigh != 0 ? 0xFFFFFFFFu : data.nFileSizeLow;
  }
  return e;
}

class FindHandle {
 public:
  explicit FindHandle(HANDLE h) : h_(h) {}
  ~FindHandle() {
    if (h_ != INVALID_HANDLE_VALUE) ::FindClose(h_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

HANDLE FindFirst(const std::wstring& spec, WIN32_FIND_DATAW* data, DWORD flags) {
  return ::FindFirstFileExW(spec.c_str(), FindExInfoBasic, data, FindExSearchNameMatch, nullptr,
                            flags);
}

}  // namespace

int WindowsFileSystem::Open(const Text& path, Access access, Sharing sharing,
                            std::unique_ptr<File>* out) {
  out->reset();
  std::wstring native;
  if (int e = NativePath(path, &native)) return e;
  HANDLE h = ::CreateFileW(native.c_str(), AccessFlags(access), ShareFlags(sharing), nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastDos(false);
  return Wrap(h, access, native, unsynced_, out);
}

int WindowsFileSystem::Create(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  std::wstring native;
  if (int e = NativePath(path, &native)) return e;
  // Opened first and emptied after, as CREATE_ALWAYS would refuse an
  // existing hidden file.
  HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastDos(true);
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (int e = Wrap(h, Access::kReadWrite, native, unsynced_, out)) return e;
  uint64_t size = 0;
  if (existed && ((*out)->Size(&size) != dos::kOk || size > 0)) {
    if (int e = (*out)->Truncate()) {
      out->reset();
      return e;
    }
  }
  return dos::kOk;
}

int WindowsFileSystem::CreateNew(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  std::wstring native;
  if (int e = NativePath(path, &native)) return e;
  // CREATE_NEW settles a race with another creator of the same name; the
  // system compares names without regard to case itself.
  HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastDos(true);
  return Wrap(h, Access::kReadWrite, native, unsynced_, out);
}

int WindowsFileSystem::Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) {
  out->clear();
  // No name holds a control character: such a pattern is badly formed.
  for (char c : pattern) {
    if (static_cast<uint8_t>(c) < 0x20) return dos::kInvalidFormat;
  }
  const std::size_t root = PathRootLength(pattern);
  std::size_t sep = LastPathSep(pattern);
  std::size_t name_start = std::max(sep == Text::npos ? 0 : sep + 1, root);
  const Text dir = pattern.substr(0, name_start);
  const Text name = pattern.substr(name_start);

  // A share is no entry of its server's listing: it is asked for directly.
  if (IsUncShareRoot(pattern)) {
    std::wstring native;
    if (NativePath(pattern + kPathSep, &native) != dos::kOk) return dos::kPathNotFound;
    DWORD a = ::GetFileAttributesW(native.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return dos::kPathNotFound;
    if ((attributes & attr::kDirectory) == 0) return dos::kNoMoreFiles;
    std::size_t share = LastPathSep(pattern);
    out->push_back(DirEntry{pattern.substr(share + 1), 0,
                            static_cast<uint8_t>(a & kDosAttributes)});
    return dos::kOk;
  }

  std::wstring dir_only;
  if (NativePath(dir.empty() ? Text(".") : dir, &dir_only) != dos::kOk) return dos::kPathNotFound;
  const std::wstring native_dir = WithTrailingSep(dir_only);
  const uint8_t optional = attr::kHidden | attr::kSystem | attr::kDirectory;
  auto eligible = [&](const DirEntry& e) { return (e.attributes & optional & ~attributes) == 0; };

  // A plain name is looked up directly; only a match on its long name
  // counts (the system also matches 8.3 short names). A name found so
  // shows that its directory is there: on a share each look is a round
  // trip to the server, so the directory is looked at only otherwise.
  const bool wildcard = name.find_first_of("*?") != Text::npos;
  const bool plain = !wildcard && !name.empty() && name != "." && name != ".." &&
                     !IsForbiddenComponent(name);
  bool dir_seen = false;
  if (plain) {
    WIN32_FIND_DATAW data;
    FindHandle h(FindFirst(native_dir + Cp852ToWide(name), &data, 0));
    if (h.get() != INVALID_HANDLE_VALUE) {
      DirEntry e = EntryOf(data);
      if (SameNameNoCase(e.name, name)) {
        if (!eligible(e)) return dos::kNoMoreFiles;
        out->push_back(std::move(e));
        return dos::kOk;
      }
      dir_seen = true;
    }
  }
  if (!dir_seen && !IsDirectory(dir_only)) return dos::kPathNotFound;
  // Without a wildcard, only a name found through its 8.3 name is searched
  // for in the listing; nothing else without one is there.
  if (!wildcard && !dir_seen) return dos::kNoMoreFiles;

  WIN32_FIND_DATAW data;
  FindHandle h(FindFirst(native_dir + L"*", &data, FIND_FIRST_EX_LARGE_FETCH));
  if (h.get() == INVALID_HANDLE_VALUE) {
    DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_NO_MORE_FILES ? dos::kNoMoreFiles
                                                                      : DosFromWin32(err, false);
  }
  do {
    const wchar_t* n = data.cFileName;
    if ((n[0] == L'.' && n[1] == L'\0') || (n[0] == L'.' && n[1] == L'.' && n[2] == L'\0')) continue;
    DirEntry e = EntryOf(data);
    if (!MatchNamePattern(name, e.name) || !eligible(e)) continue;
    out->push_back(std::move(e));
  } while (::FindNextFileW(h.get(), &data));
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out->empty() ? dos::kNoMoreFiles : dos::kOk;
}

namespace {

int MoveNative(const std::wstring& src, const std::wstring& dst) {
  if (EqualIgnoringCase(src, dst)) {
    if (::GetFileAttributesW(src.c_str()) == INVALID_FILE_ATTRIBUTES) return LastDos(false);
    return src == dst ? dos::kOk : RenameInTwoSteps(src, dst);
  }
  if (::MoveFileExW(src.c_str(), dst.c_str(), 0)) return dos::kOk;
  DWORD err = ::GetLastError();
  if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS) return DosFromWin32(err, true);
  // The name taken may be another name of the same file (its 8.3 name).
  return SameFile(src, dst) ? RenameInTwoSteps(src, dst) : dos::kFileExists;
}

}  // namespace

int WindowsFileSystem::Rename(const Text& from, const Text& to) {
  std::wstring src, dst;
  if (int e = NativePath(from, &src)) return e;
  if (int e = NativePath(to, &dst)) return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  int e = MoveNative(src, dst);
  // What waits to be forced out is found by its new name.
  if (e == dos::kOk && unsynced_->closed.erase(src) > 0) unsynced_->closed.insert(dst);
  return e;
}

int WindowsFileSystem::Remove(const Text& path) {
  std::wstring native;
  if (int e = NativePath(path, &native)) return e;
  return ::DeleteFileW(native.c_str()) ? dos::kOk : LastDos(true);
}

int WindowsFileSystem::MakeDir(const Text& path) {
  std::wstring native;
  if (int e = NativePath(path, &native)) return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  return ::CreateDirectoryW(native.c_str(), nullptr) ? dos::kOk : LastDos(true);
}

WindowsFileSystem::WindowsFileSystem() : unsynced_(std::make_shared<Unsynced>()) {}

WindowsFileSystem::~WindowsFileSystem() = default;

namespace {

// Opens the files written and closed since the last sync, by name, to
// force them out; `*first` takes the first error. Files removed since are
// skipped: nothing of them is left to keep.
std::vector<HANDLE> OpenToFlush(const std::set<std::wstring>& closed, int* first) {
  std::vector<HANDLE> handles;
  handles.reserve(closed.size());
  for (const std::wstring& name : closed) {
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handles.push_back(h);
      continue;
    }
    DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) continue;
    if (*first == dos::kOk) *first = DosFromWin32(err, true);
  }
  return handles;
}

// Forces out and closes `handles`; the first error, else `first`.
int FlushAndClose(const std::vector<HANDLE>& handles, int first) {
  for (HANDLE h : handles) {
    if (!::FlushFileBuffers(h) && first == dos::kOk) first = LastDos(true);
    ::CloseHandle(h);
  }
  return first;
}

}  // namespace

int WindowsFileSystem::FlushOpenFiles() {
  int first = dos::kOk;
  const std::set<WindowsFile*> open = unsynced_->open;
  for (WindowsFile* f : open) {
    int e = f->Flush();
    if (e != dos::kOk && first == dos::kOk) first = e;
  }
  return first;
}

int WindowsFileSystem::SyncToDisk(const Text& path) {
  return BeginSync(path)->Wait();
}

std::unique_ptr<PendingSync> WindowsFileSystem::BeginSync(const Text& path) {
  (void)path;
  // Files still open are this process's to use: they are forced out here.
  // Those closed are opened here too, so that a rename meanwhile cannot
  // hide one; forcing them out, the wait for the disk, is left to a thread
  // that touches nothing but their handles.
  int first = FlushOpenFiles();
  std::set<std::wstring> closed;
  closed.swap(unsynced_->closed);
  std::vector<HANDLE> handles = OpenToFlush(closed, &first);
  if (handles.empty()) return std::make_unique<EndedSync>(first);
  return std::make_unique<BackgroundSync>(
      [first, handles = std::move(handles)] { return FlushAndClose(handles, first); });
}

int WindowsFileSystem::RemoveDir(const Text& path) {
  std::wstring native;
  if (int e = NativePath(path, &native)) return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  const DWORD a = ::GetFileAttributesW(native.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    int e = LastDos(false);
    return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  }
  if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0) return dos::kAccessDenied;
  return ::RemoveDirectoryW(native.c_str()) ? dos::kOk : LastDos(true);
}

int WindowsFileSystem::CurrentDir(Text* out) {
  out->clear();
  DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return LastDos(false);
  std::wstring buf(n, L'\0');
  n = ::GetCurrentDirectoryW(n, buf.data());
  if (n == 0) return LastDos(false);
  buf.resize(n);
  *out = WideToCp852(buf.c_str());
  if (out->size() > PathRootLength(*out) && EndsWithPathSep(*out)) out->pop_back();
  return dos::kOk;
}

}  // namespace qz
