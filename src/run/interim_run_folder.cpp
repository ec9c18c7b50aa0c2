#include "run/interim_run_folder.h"

#include <string>

namespace qz::interim {

namespace {

constexpr char kLockName[] = "qz18-19.lck";
constexpr uint32_t kLockLength = 1;
// The holder's text starts after the locked byte, where readers may look.
constexpr uint64_t kHolderAt = 1;
constexpr std::size_t kHolderMax = 200;

}  // namespace

int RunLock::Take(FileSystem& fs, const Text& records_folder, const Text& who,
                  std::unique_ptr<RunLock>* out, Text* holder) {
  out->reset();
  holder->clear();
  const Text path = records_folder + kLockName;
  std::unique_ptr<File> f;
  int err = fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f);
  if (err == dos::kFileNotFound) err = fs.Create(path, &f);
  if (err != dos::kOk) return err;
  err = f->Lock(0, kLockLength);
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
  if (err == dos::kOk) err = f->Truncate();
  if (err == dos::kOk) err = f->Write(who.data(), who.size());
  if (err != dos::kOk) {
    f->Close();
    return err;
  }
  f->Flush();
  out->reset(new RunLock(std::move(f)));
  return dos::kOk;
}

RunLock::~RunLock() {
  file_->Unlock(0, kLockLength);
  file_->Close();
}

}  // namespace qz::interim
