/*
 * Turns journal entries into self-checking text lines and back, appends them to a journal file,
 * and reads them back in one pass or one at a time. A line holds eight tab-ended fields with
 * control bytes and '%' escaped, so no tab or line end falls inside a field, followed by a hex
 * check over all of them. JournalWriter numbers the entries and starts a fresh line after a line
 * that was cut short. ScanOpen finds the whole lines for ScanJournal, ReadJournal and
 * JournalReader; the reader keeps only their offsets and rereads the file through a window.
 */
#include "platform/run_journal.h"

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "platform/content_digest.h"

namespace qz {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kReadBlock = 64 * 1024;

// Each byte below 0x20, DEL and '%' itself becomes '%' plus two capital hex digits, so a tab
// (0x09) is written as %09. '%' is escaped so that Unescape never takes plain text for an escape.
// Bytes 0x80 and above, the CP852 letters, pass unchanged.
void AppendEscaped(TextView s, Text* out) {
  for (char ch : s) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7F || ch == '%') {
      *out += '%';
      *out += kHex[c >> 4];
      *out += kHex[c & 15];
    } else {
      *out += ch;
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(TextView s, Text* out) {
  out->clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      *out += s[i];
      continue;
    }
    // With i at the '%', both i + 1 and i + 2 must lie inside s, so a '%' in either of the last
    // two places fails the line. Only capital hex digits are accepted, as kHex writes them.
    if (i + 2 >= s.size()) return false;
    int hi = HexValue(s[i + 1]);
    int lo = HexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

template <typename T>
bool ParseNumber(TextView s, T* v, int base = 10) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *v, base);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

template <typename T>
Text NumberText(T v, int base = 10) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof(buf), v, base);
  return Text(buf, r.ptr);
}

uint32_t LineCheck(TextView body) {
  ContentDigest d;
  d.Update(body.data(), body.size());
  return static_cast<uint32_t>(d.Value());
}

}  // namespace

Text BackupPath(const Text& run_dir, const Text& name) {
  // The subfolder is the name's first four characters, so "000123.kop" lies at run_dir + "0001" +
  // separator + name. Nothing is put between run_dir and the subfolder, so run_dir must end in a
  // separator.
  return run_dir + name.substr(0, 4) + kPathSep + name;
}

Text BackupName(int n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%06d.kop", n);
  return buf;
}

Text EncodeJournalEntry(const JournalEntry& e) {
  Text line;
  line += static_cast<char>(e.kind);
  line += '\t';
  line += NumberText(e.seq);
  line += '\t';
  AppendEscaped(e.path, &line);
  line += '\t';
  AppendEscaped(e.path2, &line);
  line += '\t';
  line += NumberText(e.size);
  line += '\t';
  line += NumberText(e.digest, 16);
  line += '\t';
  line += NumberText(e.number);
  line += '\t';
  AppendEscaped(e.data, &line);
  line += '\t';
  // The check covers every field and the tab after the last one: the same span DecodeJournalEntry
  // takes as its body.
  line += NumberText(LineCheck(line), 16);
  line += "\r\n";
  return line;
}

bool DecodeJournalEntry(TextView line, JournalEntry* e) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t last_tab = line.rfind('\t');
  if (last_tab == TextView::npos) return false;
  uint32_t check = 0;
  if (!ParseNumber(line.substr(last_tab + 1), &check, 16)) return false;
  TextView body = line.substr(0, last_tab + 1);
  if (LineCheck(body) != check) return false;
  TextView fields[8];
  std::size_t n = 0;
  std::size_t i = 0;
  // The body ends in a tab, so it must split into exactly eight tab-ended fields. Too few finds no
  // tab; too many leaves i short of body.size().
  while (n < 8) {
    std::size_t j = body.find('\t', i);
    if (j == TextView::npos) return false;
    fields[n++] = body.substr(i, j - i);
    i = j + 1;
  }
  if (i != body.size() || fields[0].size() != 1) return false;
  *e = JournalEntry();
  e->kind = static_cast<JournalKind>(fields[0][0]);
  return ParseNumber(fields[1], &e->seq) && Unescape(fields[2], &e->path) &&
         Unescape(fields[3], &e->path2) && ParseNumber(fields[4], &e->size) &&
         ParseNumber(fields[5], &e->digest, 16) && ParseNumber(fields[6], &e->number) &&
         Unescape(fields[7], &e->data);
}

int JournalWriter::Open(FileSystem& fs, const Text& path, int64_t next_seq,
                        std::unique_ptr<JournalWriter>* out) {
  out->reset();
  std::unique_ptr<File> f;
  int e = fs.Open(path, Access::kReadWrite, Sharing::kDenyWrite, &f);
  if (e == dos::kFileNotFound) e = fs.Create(path, &f);
  if (e != dos::kOk) return e;
  uint64_t size = 0;
  bool need_break = false;
  if ((e = f->Size(&size)) != dos::kOk) return e;
  // A last byte other than '\n' means an earlier run stopped in the middle of a line. The next
  // Append then writes "\r\n" first, so that the cut line stays a damaged line of its own instead
  // of joining the new entry.
  if (size > 0) {
    char last = 0;
    std::size_t got = 0;
    if ((e = f->Seek(size - 1)) != dos::kOk || (e = f->Read(&last, 1, &got)) != dos::kOk) return e;
    need_break = got != 1 || last != '\n';
  }
  if ((e = f->Seek(size)) != dos::kOk) return e;
  out->reset(new JournalWriter(std::move(f), next_seq, need_break));
  return dos::kOk;
}

JournalWriter::~JournalWriter() {
  if (file_) file_->Close();
}

int JournalWriter::Append(JournalEntry* entry, bool sync) {
  if (!file_) return dos::kInvalidHandle;
  // The number is set before encoding and advanced only after a successful write, so a failed
  // append takes no number and the next entry reuses it.
  entry->seq = next_seq_;
  Text line = EncodeJournalEntry(*entry);
  if (need_break_) line.insert(0, "\r\n");
  int e = file_->Write(line.data(), line.size());
  if (e != dos::kOk) {
    // What was written of the line (if anything) is no entry; the next one
    // starts on a line of its own.
    need_break_ = true;
    // Seeks to the file's end as it now is, so that the break written before the next entry
    // follows whatever part of this line reached the file.
    uint64_t end = 0;
    if (file_->Size(&end) == dos::kOk) file_->Seek(end);
    return e;
  }
  need_break_ = false;
  ++next_seq_;
  return sync ? file_->Flush() : dos::kOk;
}

int JournalWriter::Sync() { return file_ ? file_->Flush() : dos::kInvalidHandle; }

int JournalWriter::Close() {
  if (!file_) return dos::kInvalidHandle;
  int e = file_->Close();
  file_.reset();
  return e;
}

namespace {

// Goes through an open journal from its start.
int ScanOpen(File& f, const std::function<void(const JournalEntry&, uint64_t, uint32_t)>& each) {
  // Lines can span the 64 KiB blocks, so pending carries the bytes after the last '\n' from one
  // read to the next.
  Text pending;
  uint64_t pending_at = 0;  // where `pending` starts in the file
  std::vector<char> block(kReadBlock);
  if (int e = f.Seek(0)) return e;
  for (;;) {
    std::size_t got = 0;
    if (int e = f.Read(block.data(), block.size(), &got)) return e;
    // A last line without its line end was cut short.
    if (got == 0) return dos::kOk;
    pending.append(block.data(), got);
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != Text::npos; start = nl + 1) {
      JournalEntry e;
      // Damaged lines are skipped without a word. `each` gets the line's file offset and its
      // length without the '\n', with any '\r' counted in.
      if (DecodeJournalEntry(TextView(pending).substr(start, nl - start), &e)) {
        each(e, pending_at + start, static_cast<uint32_t>(nl - start));
      }
    }
    // Keeps the unfinished tail and moves pending_at to the file offset of its first byte.
    pending.erase(0, start);
    pending_at += start;
  }
}

}  // namespace

int ScanJournal(FileSystem& fs, const Text& path,
                const std::function<void(const JournalEntry&, uint64_t, uint32_t)>& each) {
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kRead, Sharing::kDenyNone, &f)) return e;
  int err = ScanOpen(*f, each);
  int c = f->Close();
  return err != dos::kOk ? err : c;
}

int ReadJournal(FileSystem& fs, const Text& path, std::vector<JournalEntry>* out) {
  out->clear();
  return ScanJournal(fs, path, [&](const JournalEntry& e, uint64_t, uint32_t) { out->push_back(e); });
}

int JournalReader::Open(FileSystem& fs, const Text& path,
                        const std::function<void(const JournalEntry&)>& each,
                        std::unique_ptr<JournalReader>* out) {
  out->reset();
  std::unique_ptr<File> f;
  if (int e = fs.Open(path, Access::kRead, Sharing::kDenyNone, &f)) return e;
  std::unique_ptr<JournalReader> reader(new JournalReader(std::move(f)));
  // Only lines that decode are recorded, so index i in Read counts whole entries, not lines of the
  // file.
  int e = ScanOpen(*reader->file_, [&](const JournalEntry& entry, uint64_t at, uint32_t length) {
    reader->lines_.push_back(Line{at, length});
    if (each) each(entry);
  });
  if (e != dos::kOk) return e;
  *out = std::move(reader);
  return dos::kOk;
}

JournalReader::~JournalReader() { file_->Close(); }

int JournalReader::Read(std::size_t i, JournalEntry* out) {
  const Line& line = lines_.at(i);
  const uint64_t end = line.at + line.length;
  if (window_.empty() || line.at < window_at_ || end > window_at_ + window_.size()) {
    // Read on in the direction of the walk, so that the next entries are at hand.
    const uint64_t span = std::max<uint64_t>(kReadBlock, line.length);
    // Walking forward (i at or after the last entry read), the window starts at the line. Walking
    // backward, it ends at the line's end, so earlier entries come with it. For example, a line at
    // 100000 of length 50 read backward gives from = 100050 - 65536 = 34514.
    const uint64_t from = i >= last_ ? line.at : (end > span ? end - span : 0);
    window_.assign(static_cast<std::size_t>(span), '\0');
    std::size_t got = 0;
    if (int e = file_->Seek(from)) return e;
    if (int e = file_->Read(window_.data(), window_.size(), &got)) {
      window_.clear();
      return e;
    }
    window_.resize(got);
    window_at_ = from;
    if (end > window_at_ + window_.size()) return dos::kReadFault;
  }
  last_ = i;
  TextView text(window_.data() + (line.at - window_at_), line.length);
  // The line's check is tested again here, so bytes that differ from those found at Open give
  // kReadFault.
  return DecodeJournalEntry(text, out) ? dos::kOk : dos::kReadFault;
}

}  // namespace qz
