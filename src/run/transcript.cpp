#include "run/transcript.h"

#include <array>
#include <vector>

#include "text/cp852.h"

namespace qz {

namespace {

constexpr uint64_t kFlushAfterMs = 250;
constexpr std::size_t kFlushAtBytes = 64 * 1024;
constexpr int kLinesPerClockCheck = 16;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The UTF-8 of the glyph each CP852 byte shows on the screen; a zero byte,
// which a record text may hold, shows blank.
struct Glyph {
  char bytes[4];
  uint8_t size;
};

const std::array<Glyph, 256>& Glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      AppendUtf8(b == 0 ? U' ' : Cp852Glyph(static_cast<uint8_t>(b)), &utf8);
      t[static_cast<std::size_t>(b)].size = static_cast<uint8_t>(utf8.size());
      utf8.copy(t[static_cast<std::size_t>(b)].bytes, utf8.size());
    }
    return t;
  }();
  return table;
}

bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7F; }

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
  pending_.reserve(kFlushAtBytes + 1024);
  last_write_ms_ = clock_.MonotonicMs();
}

Transcript::~Transcript() { Close(); }

void Transcript::Write(TextView text) {
  if (text.empty()) return;
  const std::array<Glyph, 256>& glyphs = Glyphs();
  std::size_t i = 0;
  while (i < text.size()) {
    // Most of a log line is plain ASCII, which goes in as it is.
    std::size_t j = i;
    while (j < text.size() && IsPlainAscii(text[j])) ++j;
    pending_.append(text.data() + i, j - i);
    if (j == text.size()) break;
    const Glyph& g = glyphs[static_cast<uint8_t>(text[j])];
    pending_.append(g.bytes, g.size);
    i = j + 1;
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
  // The clock is read every few lines only: a busy run logs thousands a
  // second, and a slow one waits (and so flushes) between its lines.
  if (pending_.size() >= kFlushAtBytes) {
    Flush();
  } else if (++lines_unchecked_ >= kLinesPerClockCheck) {
    lines_unchecked_ = 0;
    if (clock_.MonotonicMs() - last_write_ms_ >= kFlushAfterMs) Flush();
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
