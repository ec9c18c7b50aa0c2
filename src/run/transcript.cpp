#include "run/transcript.h"

#include <vector>

#include "text/cp852.h"

namespace qz {

namespace {

constexpr uint64_t kFlushAfterMs = 250;
constexpr std::size_t kFlushAtBytes = 64 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

int Transcript::Create(FileSystem& fs, Clock& clock, const Text& path,
                       std::unique_ptr<Transcript>* out) {
  std::vector<DirEntry> found;
  int err = fs.Find(path, attr::kAnyFile, &found);
  if (err == dos::kOk && !found.empty()) return dos::kFileExists;
  if (err != dos::kOk && err != dos::kNoMoreFiles && err != dos::kFileNotFound) return err;
  std::unique_ptr<File> file;
  err = fs.Create(path, &file);
  if (err != dos::kOk) return err;
  out->reset(new Transcript(std::move(file), clock, path));
  (*out)->pending_ = kByteOrderMark;
  (*out)->Flush();
  return (*out)->error_;
}

Transcript::Transcript(std::unique_ptr<File> file, Clock& clock, Text path)
    : file_(std::move(file)), clock_(clock), path_(std::move(path)) {
  last_write_ms_ = clock_.MonotonicMs();
}

Transcript::~Transcript() { Close(); }

void Transcript::Write(TextView text) {
  if (text.empty()) return;
  for (unsigned char b : text) {
    // A record text may hold zero bytes, which the screen shows blank.
    AppendUtf8(b == 0 ? U' ' : Cp852Glyph(b), &pending_);
  }
  mid_line_ = true;
}

void Transcript::EndLine() {
  pending_ += "\r\n";
  mid_line_ = false;
  MaybeFlush();
}

void Transcript::Line(TextView text) {
  Write(text);
  EndLine();
}

void Transcript::MaybeFlush() {
  if (pending_.size() >= kFlushAtBytes || clock_.MonotonicMs() - last_write_ms_ >= kFlushAfterMs) {
    Flush();
  }
}

void Transcript::Flush() {
  last_write_ms_ = clock_.MonotonicMs();
  if (pending_.empty()) return;
  if (file_ && error_ == 0) {
    int err = file_->Write(pending_.data(), pending_.size());
    if (err != dos::kOk) error_ = err;
  }
  pending_.clear();
}

void Transcript::Close() {
  if (!file_) return;
  Flush();
  int err = file_->Close();
  if (err != dos::kOk && error_ == 0) error_ = err;
  file_.reset();
}

}  // namespace qz
