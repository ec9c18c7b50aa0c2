/*
 * Prepares a run's records folder and a stamp no transcript or run directory uses yet. It keeps a
 * lock file there whose first byte a run holds locked, with the holder's text after it, and writes
 * a UTF-8 transcript. RunLock and Transcript each own one open file and close it when destroyed.
 */
#include "run/interim_run_folder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "text/cp852.h"

namespace qz::interim {

namespace {

constexpr char kLockName[] = "qz18-19.lck";
constexpr uint32_t kLockLength = 1;
// The holder's text starts after the locked byte, where readers may look.
constexpr uint64_t kHolderAt = 1;
// At most this many bytes of a holder's text are read back.
constexpr std::size_t kHolderMax = 200;

// 1 when something of that name exists, 0 when not, or a negated DOS error; all attributes but the
// volume label count.
int NameTaken(FileSystem& fs, const Text& path) {
  std::vector<DirEntry> found;
  int err = fs.Find(path, attr::kAnyFile & ~attr::kVolumeId, &found);
  if (err == dos::kOk) return found.empty() ? 0 : 1;
  if (err == dos::kNoMoreFiles || err == dos::kFileNotFound) return 0;
  return -err;
}

}  // namespace

Text RecordsFolder(const Text& target_root) { return target_root + "qz18-19" + kPathSep; }

Text StartStamp(const LocalTime& t) {
  char buf[32];
  // Each field is cut to its width so the text fits buf: 2 January 2019, 8:15:00 gives
  // "2019-01-02_08-15-00".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d-%02d-%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

int PrepareRunFolder(FileSystem& fs, const Text& target_root, const LocalTime& start,
                     RunFolder* out) {
  out->dir = RecordsFolder(target_root);
  out->start = start;
  out->stamp = StartStamp(start);
  const Text folder = out->dir.substr(0, out->dir.size() - 1);
  int taken = NameTaken(fs, folder);
  if (taken < 0) return -taken;
  if (taken == 0) {
    int err = fs.MakeDir(folder);
    // An existing folder is accepted, as when it appeared after the check.
    if (err != dos::kOk && err != dos::kFileExists) return err;
  }
  const Text base = out->stamp;
  for (int n = 1; n <= 99; ++n) {
    // The bare stamp first, then "_2" up to "_99"; the transcript and the run directory must both
    // be free, else kFileExists after 99 tries.
    out->stamp = n == 1 ? base : base + "_" + std::to_string(n);
    int log = NameTaken(fs, out->TranscriptPath());
    if (log < 0) return -log;
    int dir = NameTaken(fs, out->dir + out->stamp);
    if (dir < 0) return -dir;
    if (log == 0 && dir == 0) return dos::kOk;
  }
  return dos::kFileExists;
}

Text Workstation(const ProcessInfo& process) {
  for (const char* name : {"COMPUTERNAME", "HOSTNAME"}) {
    Text v = process.GetEnv(name);
    if (!v.empty()) return v;
  }
  return Text();
}

int RunLock::Take(FileSystem& fs, const Text& records_folder, const Text& who,
                  std::unique_ptr<RunLock>* out, Text* holder) {
  out->reset();
  holder->clear();
  const Text path = records_folder + kLockName;
  std::unique_ptr<File> f;
  // An existing lock file is reopened with sharing, so every run can open it and only the byte
  // lock decides.
  int err = fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f);
  if (err == dos::kFileNotFound) err = fs.Create(path, &f);
  if (err != dos::kOk) return err;
  err = f->Lock(0, kLockLength);
  // Another process holds the byte: its text is read for the message and the file closed.
  if (err == dos::kLockViolation) {
    char buf[kHolderMax];
    std::size_t got = 0;
    if (f->Seek(kHolderAt) == dos::kOk && f->Read(buf, sizeof buf, &got) == dos::kOk) {
      *holder = Text(buf, got);
    }
    f->Close();
    return err;
  }
  if (err == dos::kOk) err = f->Seek(kHolderAt);
  // Truncating after the byte drops a longer text left by an earlier holder.
  if (err == dos::kOk) err = f->Truncate();
  if (err == dos::kOk) err = f->Write(who.data(), who.size());
  if (err != dos::kOk) {
    f->Close();
    return err;
  }
  // Flushed so other runs can read the new holder.
  f->Flush();
  out->reset(new RunLock(std::move(f)));
  return dos::kOk;
}

RunLock::~RunLock() {
  file_->Unlock(0, kLockLength);
  file_->Close();
}

int Transcript::Create(FileSystem& fs, const Text& path, std::unique_ptr<Transcript>* out) {
  out->reset();
  std::unique_ptr<File> f;
  if (int e = fs.Create(path, &f)) return e;
  static const char kBom[] = "\xEF\xBB\xBF";
  if (int e = f->Write(kBom, 3)) return e;
  out->reset(new Transcript(std::move(f)));
  return dos::kOk;
}

Transcript::~Transcript() { file_->Close(); }

void Transcript::Line(TextView text) {
  if (error_ != dos::kOk) return;
  std::string line = Cp852ToUtf8(text) + "\r\n";
  error_ = file_->Write(line.data(), line.size());
}

}  // namespace qz::interim
