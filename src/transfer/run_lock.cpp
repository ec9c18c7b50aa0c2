/*
 * Gives one run an exclusive hold on an installation through a one-byte lock on a file in the
 * program folder of the target directory. Acquire first makes the folder, accepting an existing
 * name only if it is a directory. It then opens or creates the lock file and locks kRunLockByte.
 * When another run holds the lock, Acquire reads the holder's two lines and closes the file
 * without writing. When it wins, it writes its own two lines, truncates and flushes. Release
 * unlocks only a held lock, closes the file, and is also called by the destructor.
 */
#include "transfer/run_lock.h"

#include <vector>

#include "platform/file_queries.h"

namespace qz {

namespace {

// Only this much of the file is read, so longer holder text is cut.
constexpr std::size_t kMaxLockText = 512;

// The lock file opened for reading and writing, made when missing. Made
// exclusively: of two runs starting together one makes it and the other
// opens it.
int OpenLockFile(FileSystem& fs, const Text& path, std::unique_ptr<File>* out) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int err = fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, out);
    // Any open error other than a missing file is returned as is.
    if (err != dos::kFileNotFound) return err;
    err = fs.CreateNew(path, out);
    // An exists error means another run created the file in between, so the loop opens again.
    // After three lost races the exists error is returned.
    if (err != dos::kFileExists) return err;
  }
  return dos::kFileExists;
}

// The holder's lines: workstation, then start time.
RunLockHolder ReadHolder(File& f) {
  RunLockHolder h;
  std::vector<char> buf(kMaxLockText);
  std::size_t got = 0;
  if (f.Seek(0) != dos::kOk || f.Read(buf.data(), buf.size(), &got) != dos::kOk) return h;
  Text text(buf.data(), got);
  // Without a line end the whole text is the workstation and `started` stays empty.
  std::size_t eol = text.find("\r\n");
  h.workstation = text.substr(0, eol);
  if (eol != Text::npos) {
    Text rest = text.substr(eol + 2);
    h.started = rest.substr(0, rest.find("\r\n"));
  }
  return h;
}

}  // namespace

RunLock::~RunLock() { Release(); }

RunLock::Result RunLock::Fail(int error) {
  error_ = error;
  if (file_) file_->Close();
  file_.reset();
  return Result::kFailed;
}

RunLock::Result RunLock::Acquire(FileSystem& fs, const Text& target_root, const Text& workstation,
                                 const Text& started) {
  // Dropping an earlier hold of this object first lets Acquire be called again.
  Release();
  holder_ = RunLockHolder();
  error_ = dos::kOk;
  const Text folder = target_root + kProgramFolder;
  path_ = folder + kPathSep + kRunLockName;
  int err = fs.MakeDir(folder);
  // An existing name is accepted only when it is a folder. A file of that name fails as access
  // denied.
  if (err == dos::kFileExists) {
    bool is_dir = false;
    err = FindDir(fs, folder, &is_dir);
    if (err == dos::kOk && !is_dir) err = dos::kAccessDenied;
  }
  if (err != dos::kOk) return Fail(err);
  if ((err = OpenLockFile(fs, path_, &file_)) != dos::kOk) return Fail(err);
  err = file_->Lock(kRunLockByte, 1);
  if (err == dos::kLockViolation) {
    holder_ = ReadHolder(*file_);
    file_->Close();
    file_.reset();
    return Result::kBusy;
  }
  if (err != dos::kOk) return Fail(err);
  // Set before writing, so that Release on a write failure also unlocks.
  held_ = true;
  holder_ = RunLockHolder{workstation, started};
  const Text text = workstation + "\r\n" + started + "\r\n";
  err = file_->Seek(0);
  if (err == dos::kOk) err = file_->Write(text.data(), text.size());
  // Cuts off what a longer earlier holder's text left past the new text.
  if (err == dos::kOk) err = file_->Truncate();
  if (err == dos::kOk) err = file_->Flush();
  if (err != dos::kOk) {
    Release();
    return Fail(err);
  }
  return Result::kHeld;
}

void RunLock::Release() {
  if (!file_) return;
  if (held_) file_->Unlock(kRunLockByte, 1);
  file_->Close();
  file_.reset();
  held_ = false;
}

}  // namespace qz
