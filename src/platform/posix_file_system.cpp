#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/background_sync.h"
#include "platform/name_match.h"
#include "text/cp852.h"

// Sharing modes between instances of the program.
//
// Linux has no share modes, so every open registers what it does and what it
// denies as open-file-description (OFD) read locks on four sentinel bytes of
// the file, far above any range the program's own 32-bit byte-range locks can
// reach (those end below 2^33):
//
//   kShareBase + 0  the opener reads          kShareBase + 2  it denies reading
//   kShareBase + 1  the opener writes         kShareBase + 3  it denies writing
//
// Read locks never conflict with each other, so registering always succeeds.
// After registering, the open tests (F_OFD_GETLK with a write lock, which
// reports locks of other open file descriptions only) the bytes that clash
// with it: reading clashes with "denies reading", writing with "denies
// writing", denying reading with "reads", denying writing with "writes". A
// clash fails the open with error 32 and closing the descriptor drops its
// registration. Registering before testing makes two racing opens see each
// other: at worst both fail with 32 and retry, never both succeed.
//
// Exclusive denies reading and writing, DenyWrite denies writing, DenyRead
// denies reading; DenyNone and Compatibility deny nothing. That is the DOS
// share table for openers of this program. Other programs that do not use
// the scheme are not excluded.
//
// Byte-range locks are OFD write locks below kShareBase. POSIX locks are
// only advisory, so the writing calls test them the way Windows enforces
// its locks: `Write` and `Truncate` into a range locked by another open
// file description, and `Create` of a file with any range locked
// elsewhere, fail with error 33 before changing anything.
//
// Registering needs a descriptor open for reading and a byte-range lock
// (always a write lock, as DOS locks exclude every other opener) needs one
// open for writing, so a file opened for one direction only gets a second
// descriptor open for both, used only for its locks. When that cannot be had
// (no permission), a write-only open is not registered (it still honours
// the others' denials) and a read-only open's locks are read locks, which
// still exclude every write lock.

namespace qz {

namespace {

constexpr off_t kShareBase = off_t{1} << 33;
constexpr off_t kOpensRead = kShareBase + 0;
constexpr off_t kOpensWrite = kShareBase + 1;
constexpr off_t kDeniesRead = kShareBase + 2;
constexpr off_t kDeniesWrite = kShareBase + 3;

int DosFromErrno(int err, bool writing) {
  switch (err) {
    case 0: return dos::kOk;
    case ENOENT: return dos::kFileNotFound;
    case ENOTDIR:
    case ELOOP: return dos::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return dos::kAccessDenied;
    case EROFS: return dos::kWriteProtected;
    case EEXIST: return dos::kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos::kDiskFull;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return dos::kInvalidName;
    case ENOTEMPTY: return dos::kDirNotEmpty;
    case EIO: return writing ? dos::kWriteFault : dos::kReadFault;
    case EBADF: return dos::kInvalidHandle;
    case EAGAIN: return dos::kLockViolation;
    case EBUSY:
    case ETXTBSY: return dos::kSharingViolation;
    default: return dos::kGeneralFailure;
  }
}

bool IsDir(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory part of a native path ("." for a bare name).
std::string NativeParent(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// The last component of a native path.
std::string NativeName(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// errno of a call on `native`: a missing name is "file not found" when its
// directory exists and "path not found" when it does not.
int DosFromErrnoAt(int err, const std::string& native, bool writing) {
  if (err == ENOENT && !IsDir(NativeParent(native))) return dos::kPathNotFound;
  return DosFromErrno(err, writing);
}

int OpenRetrying(const char* native, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(native, flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class DirHandle {
 public:
  explicit DirHandle(const std::string& native) : dir_(::opendir(native.c_str())) {}
  ~DirHandle() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

// `native` with its last component replaced by `name`.
std::string ReplaceLast(const std::string& native, const std::string& name) {
  auto slash = native.rfind('/');
  return slash == std::string::npos ? name : native.substr(0, slash + 1) + name;
}

std::string JoinNative(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string_view WithoutTrailingSlash(std::string_view dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return dir;
}

// Calls `visit` with every name of the directory `dir` (native; empty for
// the current one) but "." and "..", from `reused` when that is its
// listing. False when the directory cannot be read (errno tells why).
template <typename Visit>
bool ForEachName(const std::string& dir, ReusedListing* reused, Visit visit) {
  bool reuse = reused != nullptr && !reused->dir.empty() &&
               WithoutTrailingSlash(dir) == reused->dir;
  if (reuse && reused->listed) {
    for (const std::string& name : reused->names) visit(name);
    return true;
  }
  DirHandle d(dir.empty() ? std::string(".") : dir);
  if (d.get() == nullptr) return false;
  if (reuse) reused->names.clear();
  while (dirent* e = ::readdir(d.get())) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    visit(entry);
    if (reuse) reused->names.push_back(std::move(entry));
  }
  if (reuse) reused->listed = true;
  return true;
}

// Finds `name` (CP852) in the directory `dir` (native; empty for the current
// one): the name spelled exactly as given wins, else the first name in
// byte order that differs only by case. False when there is none.
bool FindEntry(const std::string& dir, TextView name, ReusedListing* reused, std::string* found) {
  std::string exact = Cp852ToUtf8(name);
  struct stat st;
  if (::lstat(JoinNative(dir, exact).c_str(), &st) == 0) {
    *found = exact;
    return true;
  }
  bool any = false;
  ForEachName(dir, reused, [&](const std::string& entry) {
    // A CP852 character takes one to four bytes of UTF-8 (an unmappable
    // byte one): other lengths need no conversion to be told apart.
    if (entry.size() < name.size() || entry.size() > 4 * name.size()) return;
    if (!SameNameNoCase(Utf8ToCp852(entry), name)) return;
    if (!any || entry < *found) *found = entry;
    any = true;
  });
  return any;
}

// True when `name` may be a file name: no wildcard and no control byte.
// Only names that are not on disk are checked, so that a name the disk
// holds (an unmappable character shows as "?") can still be reached.
bool ValidName(TextView name) {
  for (char ch : name) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7F || ch == '*' || ch == '?') return false;
  }
  return true;
}

// A program path resolved to the name on disk.
struct Resolved {
  std::string native;  ///< the path on disk (UTF-8)
  bool exists = false;
  /// Set when the last component does not exist: its directory, and the
  /// component as given.
  std::string parent;
  std::string last;
  /// The file type bits of an existing path (S_IFMT), 0 when not known.
  mode_t type = 0;
};

enum class Want { kExisting, kMaybeNew };

// `Resolve`'s answer for the entry `found` (its name as on disk) of the
// directory `parent`.
int Found(const std::string& parent, const std::string& found, Resolved* out) {
  out->native = JoinNative(parent, found);
  out->exists = true;
  return dos::kOk;
}

// `Resolve`'s answer for `name`, missing from the directory `parent`: a new
// file takes it as given.
int Missing(const std::string& parent, TextView name, Want want, Resolved* out) {
  if (!ValidName(name)) return dos::kInvalidName;
  if (want == Want::kExisting) return dos::kFileNotFound;
  out->parent = parent;
  out->last = Cp852ToUtf8(name);
  out->native = JoinNative(parent, out->last);
  return dos::kOk;
}

// Maps every component of `path` onto the name on disk, ignoring case.
// kExisting: everything must exist (2 when the last component is missing, 3
// when a directory is). kMaybeNew: the last component may be missing; it is
// then taken as given. A name in a private directory that is not there in
// its exact spelling is looked up in what the process put there.
int Resolve(const Text& path, Want want, const PrivateDirs& private_dirs, ReusedListing* reused,
            Resolved* out) {
  *out = Resolved();
  if (path.empty()) return dos::kFileNotFound;
  // The system would take the name only up to a zero byte: another file.
  if (path.find('\0') != Text::npos) return dos::kInvalidName;
  std::size_t last_sep = path.rfind(kPathSep);
  const bool has_parent = last_sep != Text::npos && last_sep > 0 && last_sep + 1 < path.size();
  // In a private directory the record of what the process made there is
  // all there is: no system call is needed.
  if (has_parent && !private_dirs.empty()) {
    std::string parent = Cp852ToUtf8(TextView(path).substr(0, last_sep + 1));
    TextView name = TextView(path).substr(last_sep + 1);
    std::string found;
    PrivateDirs::Lookup known = PrivateDirs::Lookup::kNotPrivate;
    if (name != "." && name != "..") known = private_dirs.Find(parent, name, &found);
    if (known == PrivateDirs::Lookup::kPresent) return Found(parent, found, out);
    if (known == PrivateDirs::Lookup::kAbsent) return Missing(parent, name, want, out);
  }
  std::string whole = Cp852ToUtf8(path);
  struct stat st;
  if (::stat(whole.c_str(), &st) == 0) {
    out->native = whole;
    out->exists = true;
    out->type = st.st_mode & S_IFMT;
    return dos::kOk;
  }
  // A new file in a directory spelled as on disk (every file a run
  // creates): only the last component needs looking up.
  if (has_parent) {
    std::string parent = Cp852ToUtf8(TextView(path).substr(0, last_sep + 1));
    TextView name = TextView(path).substr(last_sep + 1);
    std::string found;
    if (name != "." && name != ".." && IsDir(parent)) {
      if (FindEntry(parent, name, reused, &found)) return Found(parent, found, out);
      return Missing(parent, name, want, out);
    }
  }
  std::vector<TextView> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find(kPathSep, i);
    if (j == Text::npos) j = path.size();
    if (j > i) parts.push_back(TextView(path).substr(i, j - i));
    i = j + 1;
  }
  std::string cur = path[0] == kPathSep ? "/" : "";
  bool trailing_sep = path.back() == kPathSep;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    bool last = k + 1 == parts.size();
    std::string found;
    if (parts[k] == "." || parts[k] == "..") {
      found = std::string(parts[k]);
    } else if (!FindEntry(cur, parts[k], reused, &found)) {
      if (!ValidName(parts[k])) return dos::kInvalidName;
      if (!last) return dos::kPathNotFound;
      if (want == Want::kExisting) return dos::kFileNotFound;
      out->parent = cur;
      out->last = Cp852ToUtf8(parts[k]);
      out->native = JoinNative(cur, out->last);
      if (trailing_sep) out->native += '/';
      return dos::kOk;
    }
    std::string next = JoinNative(cur, found);
    if (!last && !IsDir(next)) return dos::kPathNotFound;
    cur = next;
  }
  if (parts.empty()) return dos::kFileNotFound;
  if (trailing_sep) cur += '/';
  out->native = cur;
  out->exists = true;
  return dos::kOk;
}

bool ReadsData(Access a) { return a != Access::kWrite; }
bool WritesData(Access a) { return a != Access::kRead; }

int SetLock(int fd, short type, off_t start, off_t len) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r < 0 && errno == EINTR);
  return r < 0 ? errno : 0;
}

// True when an open file description other than `fd`'s holds a lock on the
// byte at `at`.
bool HeldElsewhere(int fd, off_t at) {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) < 0) return false;
  return fl.l_type != F_UNLCK;
}

// True when the file lies on a file system that other machines reach over
// the network, where a client may hold written data back from the other
// workstations until it is forced out (NFS, SMB/CIFS and the like; FUSE file
// systems count too, as nothing tells what is behind them).
bool OnNetworkFileSystem(int fd) {
  struct statfs sfs;
  if (::fstatfs(fd, &sfs) != 0) return true;
  switch (static_cast<uint32_t>(sfs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x65735546:  // FUSE
    case 0x01161970:  // GFS2
    case 0x7461636F:  // OCFS2
    case 0x0BD00BD0:  // Lustre
    case 0x47504653:  // GPFS
      return true;
    default:
      return false;
  }
}

// True when an open file description other than `fd`'s holds a lock on any
// byte of [start, start + len), `start` counted as `whence` says.
bool RangeLockedElsewhere(int fd, off_t start, off_t len, short whence) {
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = whence;
  fl.l_start = start;
  fl.l_len = len;
  if (::fcntl(fd, F_OFD_GETLK, &fl) < 0) return false;
  return fl.l_type != F_UNLCK;
}

/// An open file on POSIX. See the comment at the top for its locks.
class PosixFile : public File {
 public:
  /// `regular`: the file is known to be a regular file (not a device or a
  /// pipe), whose reads come up short only at its end.
  PosixFile(int fd, Access access, std::string native, bool regular = false)
      : fd_(fd), regular_(regular), access_(access), native_(std::move(native)) {}
  ~PosixFile() override { Close(); }

  /// Registers this open's sharing mode and checks it against the other
  /// openers; `dos::kSharingViolation` on a clash.
  int Share(Sharing sharing) {
    if (int e = Register(sharing)) return e;
    bool deny_read = sharing == Sharing::kExclusive || sharing == Sharing::kDenyRead;
    bool deny_write = sharing == Sharing::kExclusive || sharing == Sharing::kDenyWrite;
    int fd = LockFd();
    if ((ReadsData(access_) && HeldElsewhere(fd, kDeniesRead)) ||
        (WritesData(access_) && HeldElsewhere(fd, kDeniesWrite)) ||
        (deny_read && HeldElsewhere(fd, kOpensRead)) ||
        (deny_write && HeldElsewhere(fd, kOpensWrite))) {
      return dos::kSharingViolation;
    }
    return dos::kOk;
  }

  /// Registers this open's sharing mode without checking the others' (a
  /// file just created exclusively has no other openers).
  int Register(Sharing sharing) {
    bool deny_read = sharing == Sharing::kExclusive || sharing == Sharing::kDenyRead;
    bool deny_write = sharing == Sharing::kExclusive || sharing == Sharing::kDenyWrite;
    if (access_ == Access::kWrite) OpenLockFd();
    int fd = LockFd();
    bool can_register = access_ != Access::kWrite || lock_fd_ >= 0;
    if (can_register) {
      const std::pair<bool, off_t> marks[] = {{ReadsData(access_), kOpensRead},
                                              {WritesData(access_), kOpensWrite},
                                              {deny_read, kDeniesRead},
                                              {deny_write, kDeniesWrite}};
      // Neighbouring marks are set with one lock (a read-write open sets
      // bytes 0 and 1 at once).
      for (std::size_t i = 0; i < std::size(marks); ++i) {
        if (!marks[i].first) continue;
        std::size_t j = i;
        while (j + 1 < std::size(marks) && marks[j + 1].first) ++j;
        int err = SetLock(fd, F_RDLCK, marks[i].second, static_cast<off_t>(j - i + 1));
        if (err != 0) return err == EAGAIN || err == EACCES ? dos::kSharingViolation
                                                              : DosFromErrno(err, false);
        i = j;
      }
    }
    return dos::kOk;
  }

  int Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return dos::kInvalidHandle;
    char* p = static_cast<char*>(buf);
    while (*got < n) {
      ssize_t r = ::read(fd_, p + *got, n - *got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return IoError(errno, false);
      if (r == 0) break;
      *got += static_cast<std::size_t>(r);
      // A regular file has nothing more: asking again would only say so.
      if (regular_ && *got < n) break;
    }
    return dos::kOk;
  }

  int Write(const void* buf, std::size_t n) override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (n > 0 && OthersLock(0, static_cast<off_t>(n), SEEK_CUR)) return dos::kLockViolation;
    const char* p = static_cast<const char*>(buf);
    std::size_t done = 0;
    while (done < n) {
      ssize_t r = ::write(fd_, p + done, n - done);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return IoError(errno, true);
      if (r == 0) return dos::kDiskFull;
      done += static_cast<std::size_t>(r);
    }
    return dos::kOk;
  }

  int Seek(uint64_t pos) override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (pos > static_cast<uint64_t>(LLONG_MAX)) return dos::kInvalidName;
    if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return IoError(errno, false);
    return dos::kOk;
  }

  int Tell(uint64_t* pos) override {
    *pos = 0;
    if (fd_ < 0) return dos::kInvalidHandle;
    off_t r = ::lseek(fd_, 0, SEEK_CUR);
    if (r < 0) return IoError(errno, false);
    *pos = static_cast<uint64_t>(r);
    return dos::kOk;
  }

  int Size(uint64_t* size) override {
    *size = 0;
    if (fd_ < 0) return dos::kInvalidHandle;
    struct stat st;
    if (::fstat(fd_, &st) < 0) return IoError(errno, false);
    *size = static_cast<uint64_t>(st.st_size);
    return dos::kOk;
  }

  int Truncate() override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (access_ == Access::kRead) return dos::kAccessDenied;
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0) return IoError(errno, true);
    if (pos < kShareBase && OthersLock(pos, kShareBase - pos, SEEK_SET)) {
      return dos::kLockViolation;
    }
    int r;
    do {
      r = ::ftruncate(fd_, pos);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? IoError(errno, true) : dos::kOk;
  }

  int Flush() override {
    if (fd_ < 0) return dos::kInvalidHandle;
    // Devices and pipes cannot be synced; there is nothing to force there.
    if (::fsync(fd_) < 0 && errno != EINVAL && errno != EROFS) return IoError(errno, true);
    return dos::kOk;
  }

  int Publish() override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (network_ < 0) network_ = OnNetworkFileSystem(fd_) ? 1 : 0;
    return network_ == 1 ? Flush() : dos::kOk;
  }

  int Lock(uint32_t off, uint32_t len) override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (len == 0) return dos::kOk;
    uint64_t end = uint64_t{off} + len;
    // DOS locks of one handle do not merge: an overlap with one's own lock
    // fails as it would against anyone else's.
    for (auto [o, l] : locks_) {
      if (off < uint64_t{o} + l && o < end) return dos::kLockViolation;
    }
    if (access_ == Access::kRead) OpenLockFd();
    bool can_write_lock = access_ != Access::kRead || lock_fd_ >= 0;
    int err = SetLock(LockFd(), can_write_lock ? F_WRLCK : F_RDLCK, off, len);
    if (err == EAGAIN || err == EACCES) return dos::kLockViolation;
    if (err != 0) return DosFromErrno(err, false);
    locks_.emplace_back(off, len);
    return dos::kOk;
  }

  int Unlock(uint32_t off, uint32_t len) override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (len == 0) return dos::kOk;
    // Only a range locked before, exactly as locked, can be unlocked.
    auto it = std::find(locks_.begin(), locks_.end(), std::pair<uint32_t, uint32_t>(off, len));
    if (it == locks_.end()) return dos::kLockViolation;
    int err = SetLock(LockFd(), F_UNLCK, off, len);
    if (err != 0) return DosFromErrno(err, false);
    locks_.erase(it);
    return dos::kOk;
  }

  /// True when another opener holds a lock on a byte of the data range
  /// [start, start + len); `whence` as for lseek.
  bool OthersLock(off_t start, off_t len, int whence) const {
    if (lock_fd_ >= 0 && whence == SEEK_CUR) {
      // The lock descriptor has a position of its own: take this one's.
      off_t pos = ::lseek(fd_, 0, SEEK_CUR);
      if (pos < 0) return false;
      start += pos;
      whence = SEEK_SET;
    }
    return RangeLockedElsewhere(LockFd(), start, len, static_cast<short>(whence));
  }

  int Close() override {
    if (fd_ < 0) return dos::kInvalidHandle;
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
    // The descriptor is gone after close() even when it reports an error
    // (Linux), so it is never closed twice.
    int r = ::close(fd_);
    int err = r < 0 ? errno : 0;
    fd_ = -1;
    locks_.clear();
    if (err == EINTR) return dos::kOk;
    return err == 0 ? dos::kOk : IoError(err, true);
  }

 private:
  int LockFd() const { return lock_fd_ >= 0 ? lock_fd_ : fd_; }

  // A second descriptor of the same file, open for reading and writing, for
  // the locks of a one-direction open. Left at -1 when not possible.
  void OpenLockFd() {
    if (lock_fd_ >= 0) return;
    int fd = OpenRetrying(native_.c_str(), O_RDWR);
    if (fd < 0) return;
    struct stat a, b;
    if (::fstat(fd, &a) == 0 && ::fstat(fd_, &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino) {
      lock_fd_ = fd;
    } else {
      ::close(fd);
    }
  }

  int IoError(int err, bool writing) const {
    // A valid handle used against its access mode is refused, as on DOS.
    if (err == EBADF) return dos::kAccessDenied;
    return DosFromErrno(err, writing);
  }

  int fd_;
  bool regular_;
  int lock_fd_ = -1;
  int network_ = -1;  ///< on a network file system: 1, 0, or -1 not known yet
  Access access_;
  std::string native_;
  std::vector<std::pair<uint32_t, uint32_t>> locks_;
};

// Keeps the private directories' records in step with a rename; a renamed
// directory is no longer looked up from its record.
void NoteRenamed(PrivateDirs& dirs, const std::string& from, const std::string& to) {
  dirs.RemoveName(NativeParent(from), Utf8ToCp852(NativeName(from)));
  dirs.AddName(NativeParent(to), Utf8ToCp852(NativeName(to)), NativeName(to));
  dirs.Forget(from);
}

uint8_t AttributesOf(const std::string& name, const struct stat& st) {
  uint8_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= attr::kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    a |= attr::kArchive;
  } else {
    a |= attr::kSystem;
  }
  if (!name.empty() && name[0] == '.') a |= attr::kHidden;
  if ((st.st_mode & S_IWUSR) == 0) a |= attr::kReadOnly;
  return a;
}

}  // namespace

int PosixFileSystem::Open(const Text& path, Access access, Sharing sharing,
                          std::unique_ptr<File>* out) {
  out->reset();
  Resolved r;
  if (!open_path_.empty() && path == open_path_) {
    r.native = Cp852ToUtf8(path);
    r.exists = true;
    r.type = static_cast<mode_t>(open_type_);
    open_path_.clear();
  } else if (int e = Resolve(path, Want::kExisting, private_dirs_, &reused_, &r)) {
    return e;
  }
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  if (r.type == S_IFDIR) return dos::kAccessDenied;
  int fd = OpenRetrying(r.native.c_str(), flags);
  if (fd < 0) return DosFromErrnoAt(errno, r.native, false);
  struct stat st;
  if (r.type == 0) {
    if (::fstat(fd, &st) == 0) r.type = st.st_mode & S_IFMT;
    if (r.type == S_IFDIR) {
      ::close(fd);
      return dos::kAccessDenied;
    }
  }
  auto file = std::make_unique<PosixFile>(fd, access, r.native, r.type == S_IFREG);
  if (int e = file->Share(sharing)) return e;
  *out = std::move(file);
  return dos::kOk;
}

int PosixFileSystem::Create(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  Resolved r;
  if (int e = Resolve(path, Want::kMaybeNew, private_dirs_, &reused_, &r)) return e;
  // A name that is not there is created exclusively: the file is then new
  // and empty, neither a directory nor to be emptied. In a private
  // directory nobody else can have opened it either.
  if (!r.exists) {
    int fd = OpenRetrying(r.native.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      Changed(r.parent);
      auto file = std::make_unique<PosixFile>(fd, Access::kReadWrite, r.native, true);
      // The new file has no other openers to check against, unless one came
      // in between; in a private directory none can.
      bool in_private = private_dirs_.Holds(r.parent);
      if (in_private) private_dirs_.AddName(r.parent, Utf8ToCp852(r.last), r.last);
      int e = in_private ? file->Register(Sharing::kCompatibility)
                         : file->Share(Sharing::kCompatibility);
      if (e != dos::kOk) return e;
      *out = std::move(file);
      return dos::kOk;
    }
    if (errno != EEXIST) return DosFromErrnoAt(errno, r.native, true);
    // It appeared meanwhile: taken as an existing file.
  }
  // Not O_TRUNC: the file is emptied only once no other opener denies it.
  int fd = OpenRetrying(r.native.c_str(), O_RDWR | O_CREAT, 0666);
  if (fd < 0) return DosFromErrnoAt(errno, r.native, true);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return dos::kAccessDenied;
  }
  auto file = std::make_unique<PosixFile>(fd, Access::kReadWrite, r.native, S_ISREG(st.st_mode));
  if (int e = file->Share(Sharing::kCompatibility)) return e;
  // Another instance that locked part of the file keeps it whole.
  if (file->OthersLock(0, kShareBase, SEEK_SET)) return dos::kLockViolation;
  // A file that is empty already (a new one) is not truncated: on ext4 a
  // truncation to zero makes the close start writing the file out at once,
  // which for the thousands of files of a run cost a tenth of its time.
  if (::fstat(fd, &st) != 0 || st.st_size > 0) {
    if (int e = file->Truncate()) return e;
  }
  *out = std::move(file);
  return dos::kOk;
}

int PosixFileSystem::CreateNew(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  Resolved r;
  if (int e = Resolve(path, Want::kMaybeNew, private_dirs_, &reused_, &r)) return e;
  if (r.exists) return dos::kFileExists;
  // O_EXCL settles a race with another creator of the same name.
  int fd = OpenRetrying(r.native.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return DosFromErrnoAt(errno, r.native, true);
  Changed(r.parent);
  if (private_dirs_.Holds(r.parent)) private_dirs_.AddName(r.parent, Utf8ToCp852(r.last), r.last);
  auto file = std::make_unique<PosixFile>(fd, Access::kReadWrite, r.native, true);
  if (int e = file->Share(Sharing::kCompatibility)) return e;
  *out = std::move(file);
  return dos::kOk;
}

int PosixFileSystem::Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) {
  out->clear();
  // No name holds a control character: such a pattern is badly formed.
  for (char c : pattern) {
    if (static_cast<uint8_t>(c) < 0x20) return dos::kInvalidFormat;
  }
  auto sep = pattern.rfind(kPathSep);
  Text dir = sep == Text::npos ? Text() : pattern.substr(0, sep + 1);
  Text name = sep == Text::npos ? pattern : pattern.substr(sep + 1);
  const uint8_t optional = attr::kHidden | attr::kSystem | attr::kDirectory;
  auto entry_of = [&](const std::string& on_disk, const struct stat& st, DirEntry* de) {
    uint8_t a = AttributesOf(on_disk, st);
    if ((a & optional & ~attributes) != 0) return false;
    de->name = Utf8ToCp852(on_disk);
    de->attributes = a;
    de->size = 0;
    if (!S_ISDIR(st.st_mode)) {
      de->size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    }
    return true;
  };
  // A plain name spelled as it is on disk is the file that Open and Create
  // take (the exact spelling wins over other cases); it is found without
  // listing the directory, which for the size tests of a run over hundreds
  // of firms was a large part of the run's time. A whole path spelled as on
  // disk needs no lookup of its directory either.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of("*?") == Text::npos;
  if (plain) {
    struct stat st;
    DirEntry de;
    std::string on_disk;
    // In a private directory only what the process made there is there.
    switch (dir.empty() ? PrivateDirs::Lookup::kNotPrivate
                        : private_dirs_.Find(Cp852ToUtf8(dir), name, &on_disk)) {
      case PrivateDirs::Lookup::kAbsent:
        return dos::kNoMoreFiles;
      case PrivateDirs::Lookup::kPresent:
        if (::stat(JoinNative(Cp852ToUtf8(dir), on_disk).c_str(), &st) == 0 &&
            entry_of(on_disk, st, &de)) {
          out->push_back(std::move(de));
          return dos::kOk;
        }
        break;
      case PrivateDirs::Lookup::kNotPrivate:
        if (::stat(Cp852ToUtf8(pattern).c_str(), &st) == 0 &&
            entry_of(Cp852ToUtf8(name), st, &de)) {
          open_path_ = pattern;
          open_type_ = st.st_mode & S_IFMT;
          out->push_back(std::move(de));
          return dos::kOk;
        }
        break;
    }
  }
  std::string native_dir = ".";
  if (!dir.empty()) {
    native_dir = Cp852ToUtf8(dir);
    Resolved r;
    // A private directory spelled as made is there (nobody else removes it).
    if (!private_dirs_.Holds(native_dir)) {
      if (Resolve(dir, Want::kExisting, private_dirs_, &reused_, &r) != dos::kOk) {
        return dos::kPathNotFound;
      }
      native_dir = r.native;
    }
  }
  if (plain) {
    std::string exact = Cp852ToUtf8(name);
    std::string full = JoinNative(native_dir, exact);
    struct stat st;
    DirEntry de;
    // The path as given was tried above; a dangling link is still a name.
    bool tried = full == Cp852ToUtf8(pattern);
    if (((!tried && ::stat(full.c_str(), &st) == 0) || ::lstat(full.c_str(), &st) == 0) &&
        entry_of(exact, st, &de)) {
      out->push_back(std::move(de));
      return dos::kOk;
    }
  }
  if (name.empty()) {
    DirHandle d(native_dir);
    if (d.get() != nullptr) return dos::kNoMoreFiles;
    return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : DosFromErrno(errno, false);
  }
  bool listed = ForEachName(native_dir, &reused_, [&](const std::string& entry) {
    Text cp = Utf8ToCp852(entry);
    if (!MatchNamePattern(name, cp)) return;
    std::string full = JoinNative(native_dir, entry);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) return;
    DirEntry de;
    if (entry_of(entry, st, &de)) out->push_back(std::move(de));
  });
  if (!listed) {
    return errno == ENOENT || errno == ENOTDIR ? dos::kPathNotFound : DosFromErrno(errno, false);
  }
  std::sort(out->begin(), out->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out->empty() ? dos::kNoMoreFiles : dos::kOk;
}

int PosixFileSystem::Rename(const Text& from, const Text& to) {
  Resolved src;
  if (int e = Resolve(from, Want::kExisting, private_dirs_, &reused_, &src)) return e;
  Resolved dst;
  if (int e = Resolve(to, Want::kMaybeNew, private_dirs_, &reused_, &dst)) {
    return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  }
  std::string target = dst.native;
  if (dst.exists) {
    struct stat a, b;
    bool same = ::stat(src.native.c_str(), &a) == 0 && ::stat(dst.native.c_str(), &b) == 0 &&
                a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (!same) return dos::kFileExists;
    // Only the letter case changes: give the file the name as written.
    auto sep = to.rfind(kPathSep);
    target = ReplaceLast(dst.native,
                         Cp852ToUtf8(sep == Text::npos ? TextView(to) : TextView(to).substr(sep + 1)));
    if (target == src.native) return dos::kOk;
    if (::rename(src.native.c_str(), target.c_str()) < 0) return DosFromErrnoAt(errno, target, true);
    NoteRenamed(private_dirs_, src.native, target);
    Changed(NativeParent(src.native));
    return dos::kOk;
  }
  // Never replaces a file that appeared meanwhile.
  if (::renameat2(AT_FDCWD, src.native.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) < 0) {
    if (errno != EINVAL && errno != ENOSYS) return DosFromErrnoAt(errno, target, true);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) return dos::kFileExists;
    if (::rename(src.native.c_str(), target.c_str()) < 0) return DosFromErrnoAt(errno, target, true);
  }
  NoteRenamed(private_dirs_, src.native, target);
  Changed(NativeParent(src.native));
  Changed(NativeParent(target));
  return dos::kOk;
}

int PosixFileSystem::Remove(const Text& path) {
  Resolved r;
  if (int e = Resolve(path, Want::kExisting, private_dirs_, &reused_, &r)) return e;
  struct stat st;
  if (::lstat(r.native.c_str(), &st) != 0) return DosFromErrnoAt(errno, r.native, true);
  // As on DOS: directories are not deleted as files, and a read-only file
  // is kept.
  if (S_ISDIR(st.st_mode)) return dos::kAccessDenied;
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return dos::kAccessDenied;
  if (::unlink(r.native.c_str()) < 0) return DosFromErrnoAt(errno, r.native, true);
  private_dirs_.RemoveName(NativeParent(r.native), Utf8ToCp852(NativeName(r.native)));
  Changed(NativeParent(r.native));
  return dos::kOk;
}

int PosixFileSystem::MakeDir(const Text& path) { return MakeDirectory(path, false); }

int PosixFileSystem::MakePrivateDir(const Text& path) { return MakeDirectory(path, true); }

int PosixFileSystem::MakeDirectory(const Text& path, bool make_private) {
  Resolved r;
  if (int e = Resolve(path, Want::kMaybeNew, private_dirs_, &reused_, &r)) {
    return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  }
  if (r.exists) return dos::kFileExists;
  if (::mkdir(r.native.c_str(), 0777) < 0) return DosFromErrnoAt(errno, r.native, true);
  Changed(r.parent);
  // What is made inside a private directory is private as well: nobody
  // else writes there.
  bool parent_private = private_dirs_.Holds(r.parent);
  if (parent_private) private_dirs_.AddName(r.parent, Utf8ToCp852(r.last), r.last);
  if (make_private || parent_private) private_dirs_.Add(r.native);
  return dos::kOk;
}

void PosixFileSystem::ReuseListing(const Text& dir) {
  // Taken as spelled: a directory spelled otherwise on disk is looked up
  // and listed as before, lookup by lookup.
  reused_ = ReusedListing();
  reused_.dir = std::string(WithoutTrailingSlash(Cp852ToUtf8(dir)));
}

void PosixFileSystem::Changed(const std::string& native_dir) {
  open_path_.clear();
  if (!reused_.dir.empty() && WithoutTrailingSlash(native_dir) == reused_.dir) {
    reused_.listed = false;
  }
}

void PosixFileSystem::EndPrivateDir(const Text& path) {
  private_dirs_.Forget(Cp852ToUtf8(path));
  Resolved r;
  if (Resolve(path, Want::kExisting, private_dirs_, &reused_, &r) == dos::kOk) private_dirs_.Forget(r.native);
}

namespace {

// One sync of the whole file system that holds the open directory `fd`:
// far cheaper than forcing each file written, and it reports the write
// errors met since the last one. Closes `fd`.
int SyncFileSystemOf(int fd) {
#if defined(__linux__)
  int rc = ::syncfs(fd);
  int err = rc < 0 ? errno : 0;
#else
  ::sync();
  int err = 0;
#endif
  ::close(fd);
  return err == 0 ? dos::kOk : DosFromErrno(err, true);
}

}  // namespace

int PosixFileSystem::OpenForSync(const Text& path, int* fd) {
  Resolved r;
  if (int e = Resolve(path, Want::kExisting, private_dirs_, &reused_, &r)) return e;
  *fd = OpenRetrying(r.native.c_str(), O_RDONLY);
  return *fd < 0 ? DosFromErrnoAt(errno, r.native, false) : dos::kOk;
}

int PosixFileSystem::SyncToDisk(const Text& path) {
  int fd = -1;
  if (int e = OpenForSync(path, &fd)) return e;
  return SyncFileSystemOf(fd);
}

std::unique_ptr<PendingSync> PosixFileSystem::BeginSync(const Text& path) {
  int fd = -1;
  if (int e = OpenForSync(path, &fd)) return std::make_unique<EndedSync>(e);
  // The sync waits for the disk; the thread touches nothing but `fd`.
  return std::make_unique<BackgroundSync>([fd] { return SyncFileSystemOf(fd); });
}

int PosixFileSystem::RemoveDir(const Text& path) {
  Resolved r;
  if (int e = Resolve(path, Want::kExisting, private_dirs_, &reused_, &r)) {
    return e == dos::kFileNotFound ? dos::kPathNotFound : e;
  }
  struct stat st;
  if (::lstat(r.native.c_str(), &st) != 0) return DosFromErrnoAt(errno, r.native, true);
  if (!S_ISDIR(st.st_mode)) return dos::kAccessDenied;
  if (::rmdir(r.native.c_str()) < 0) {
    if (errno == ENOTEMPTY || errno == EEXIST) return dos::kDirNotEmpty;
    return DosFromErrnoAt(errno, r.native, true);
  }
  private_dirs_.Forget(r.native);
  private_dirs_.RemoveName(NativeParent(r.native), Utf8ToCp852(NativeName(r.native)));
  Changed(NativeParent(r.native));
  return dos::kOk;
}

int PosixFileSystem::CurrentDir(Text* out) {
  out->clear();
  std::string buf(PATH_MAX, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return DosFromErrno(errno, false);
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  *out = Utf8ToCp852(buf);
  return dos::kOk;
}

}  // namespace qz
