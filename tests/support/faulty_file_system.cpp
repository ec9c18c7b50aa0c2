/*
 * Wraps another FileSystem so that tests can make chosen calls fail. Each path call, and each call
 * on a file it opened, first goes through Check. Check counts the call for its operation and tests
 * it against the one rule that may be armed for that operation. It then either returns the rule's
 * error without forwarding the call, or lets the inner file system do the work. Files returned by
 * Open, Create and CreateNew are wrapped in FaultyFile, which keeps the path they were opened by,
 * so a rule can aim at one file. Rules and counters live in the FaultyFileSystem, so the counts
 * span every file opened through it.
 */
#include "support/faulty_file_system.h"

#include <utility>

#include "text/polish.h"

namespace qz {

namespace {

/// A file opened through the fault-injecting file system: every counted
/// call is first decided by it. A failed `Close` still closes the wrapped
/// file (and so releases it and its locks); only the result is the error.
class FaultyFile : public File {
 public:
  FaultyFile(FaultyFileSystem& fs, const Text& path, std::unique_ptr<File> inner)
      : fs_(fs), path_(path), inner_(std::move(inner)) {}

  int Read(void* buf, std::size_t n, std::size_t* got) override {
    // On an injected failure the inner file is never read, so its position stays where it was and
    // `got` reports zero bytes.
    if (int e = fs_.Check(FsOp::kRead, path_)) {
      *got = 0;
      return e;
    }
    return inner_->Read(buf, n, got);
  }
  int Write(const void* buf, std::size_t n) override {
    if (int e = fs_.Check(FsOp::kWrite, path_)) return e;
    return inner_->Write(buf, n);
  }
  int Seek(uint64_t pos) override {
    if (int e = fs_.Check(FsOp::kSeek, path_)) return e;
    return inner_->Seek(pos);
  }
  // Tell is neither counted nor failed; it always forwards.
  int Tell(uint64_t* pos) override { return inner_->Tell(pos); }
  int Size(uint64_t* size) override {
    if (int e = fs_.Check(FsOp::kSize, path_)) {
      *size = 0;
      return e;
    }
    return inner_->Size(size);
  }
  int Truncate() override {
    if (int e = fs_.Check(FsOp::kTruncate, path_)) return e;
    return inner_->Truncate();
  }
  int Flush() override {
    if (int e = fs_.Check(FsOp::kFlush, path_)) return e;
    return inner_->Flush();
  }
  // Publish is checked as kFlush, so a flush rule's count includes publishes as well as flushes.
  int Publish() override {
    if (int e = fs_.Check(FsOp::kFlush, path_)) return e;
    return inner_->Publish();
  }
  int Lock(uint32_t off, uint32_t len) override {
    if (int e = fs_.Check(FsOp::kLock, path_)) return e;
    return inner_->Lock(off, len);
  }
  int Unlock(uint32_t off, uint32_t len) override {
    if (int e = fs_.Check(FsOp::kUnlock, path_)) return e;
    return inner_->Unlock(off, len);
  }
  // The check comes first, but the inner file is closed whatever it says. The injected error takes
  // precedence over the inner result.
  int Close() override {
    int e = fs_.Check(FsOp::kClose, path_);
    int r = inner_->Close();
    return e != 0 ? e : r;
  }

 private:
  FaultyFileSystem& fs_;
  Text path_;
  std::unique_ptr<File> inner_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

FaultyFileSystem::~FaultyFileSystem() = default;

namespace {

// A path as a rule's path part is sought in it: upper case, and either
// separator as "/", so that "new/ALFA" aims at a path built with "\\".
Text Comparable(const Text& path) {
  // For example, "new/alfa" and "C:\\T\\NEW\\ALFA\\X.REK" both become upper case with "/", so the
  // first is found in the second.
  Text out = UpperPL(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace

void FaultyFileSystem::FailNth(FsOp op, int nth, int error, const Text& path_part) {
  // Arming replaces any earlier rule for the same operation and starts its `seen` at 0, so `nth`
  // counts from this call on.
  rules_[op] = Rule{nth, error, false, Comparable(path_part), 0};
}

void FaultyFileSystem::FailFrom(FsOp op, int nth, int error, const Text& path_part) {
  rules_[op] = Rule{nth, error, true, Comparable(path_part), 0};
}

void FaultyFileSystem::Clear() { rules_.clear(); }

int FaultyFileSystem::calls(FsOp op) const {
  auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

int FaultyFileSystem::Check(FsOp op, const Text& path) {
  // Counted before any rule applies, so calls() includes calls on other paths, failed calls, and
  // calls made when nothing is armed.
  ++calls_[op];
  auto it = rules_.find(op);
  if (it == rules_.end()) return 0;
  Rule& r = it->second;
  // A path without the part still counts in calls_ but not in `seen`, so `nth` counts only
  // matching calls.
  if (!r.path_part.empty() && Comparable(path).find(r.path_part) == Text::npos) return 0;
  ++r.seen;
  // With nth 2, a plain rule fails only the second matching call; `seen` keeps rising, so later
  // calls pass. A sticky rule fails the 2nd, 3rd and every later one.
  if (r.seen == r.nth || (r.sticky && r.seen > r.nth)) {
    ++injected_;
    last_injected_path_ = path;
    return r.error;
  }
  return 0;
}

int FaultyFileSystem::Opened(int err, const Text& path, std::unique_ptr<File> inner,
                             std::unique_ptr<File>* out) {
  // When the inner call fails, `out` stays as the caller reset it, so the caller gets the inner
  // error and no file.
  if (err == 0) *out = std::make_unique<FaultyFile>(*this, path, std::move(inner));
  return err;
}

int FaultyFileSystem::Open(const Text& path, Access access, Sharing sharing,
                           std::unique_ptr<File>* out) {
  // Reset first, so that a failure injected by the check also leaves no file in `out`.
  out->reset();
  if (int e = Check(FsOp::kOpen, path)) return e;
  std::unique_ptr<File> inner;
  int e = inner_.Open(path, access, sharing, &inner);
  return Opened(e, path, std::move(inner), out);
}

int FaultyFileSystem::Create(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  if (int e = Check(FsOp::kCreate, path)) return e;
  std::unique_ptr<File> inner;
  int e = inner_.Create(path, &inner);
  return Opened(e, path, std::move(inner), out);
}

int FaultyFileSystem::CreateNew(const Text& path, std::unique_ptr<File>* out) {
  out->reset();
  if (int e = Check(FsOp::kCreate, path)) return e;
  std::unique_ptr<File> inner;
  int e = inner_.CreateNew(path, &inner);
  return Opened(e, path, std::move(inner), out);
}

int FaultyFileSystem::Find(const Text& pattern, uint8_t attributes, std::vector<DirEntry>* out) {
  // The pattern serves as the path the rule is matched against. On failure the caller's list is
  // emptied rather than left as it was.
  if (int e = Check(FsOp::kFind, pattern)) {
    out->clear();
    return e;
  }
  return inner_.Find(pattern, attributes, out);
}

int FaultyFileSystem::Rename(const Text& from, const Text& to) {
  // Only `from` is matched against a rule's path part; `to` is not.
  if (int e = Check(FsOp::kRename, from)) return e;
  return inner_.Rename(from, to);
}

int FaultyFileSystem::Remove(const Text& path) {
  if (int e = Check(FsOp::kRemove, path)) return e;
  return inner_.Remove(path);
}

int FaultyFileSystem::MakeDir(const Text& path) {
  if (int e = Check(FsOp::kMakeDir, path)) return e;
  return inner_.MakeDir(path);
}

int FaultyFileSystem::MakePrivateDir(const Text& path) {
  if (int e = Check(FsOp::kMakeDir, path)) return e;
  return inner_.MakePrivateDir(path);
}

int FaultyFileSystem::SyncToDisk(const Text& path) {
  if (int e = Check(FsOp::kSync, path)) return e;
  return inner_.SyncToDisk(path);
}

int FaultyFileSystem::RemoveDir(const Text& path) {
  // Counted as kRemove, so one remove rule covers both files and directories.
  if (int e = Check(FsOp::kRemove, path)) return e;
  return inner_.RemoveDir(path);
}

// Neither counted nor failable.
int FaultyFileSystem::CurrentDir(Text* out) { return inner_.CurrentDir(out); }

}  // namespace qz
