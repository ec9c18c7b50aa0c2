/*
 * Builds old-installation files and reads new ones back. Record holds a fixed-size byte buffer set
 * field by field. Files are joined from records and split back into them. Office makes old/ and
 * new/ below a TestEnv and points the run's source and target roots at them. AnsweringConsole
 * answers each wait with one fixed key once the scripted input runs out.
 */
#include "support/fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/test_env.h"

namespace qz::fixture {

namespace fs = std::filesystem;

Record& Record::Str(std::size_t off, std::size_t max, TextView text) {
  // When the text fits, the normal field writer stores it. Otherwise the length byte and the bytes
  // are written directly, for example 40 bytes at offset 10 with max 20: byte 10 holds 40 and
  // bytes 11 to 50 hold the text.
  if (text.size() <= max) {
    PutText(bytes(), off, max, text, TextTail::Keep);
    return *this;
  }
  // 255 is the most a one-byte length can hold, and the length byte plus the text must lie inside
  // the record.
  if (text.size() > 255 || off + 1 + text.size() > size()) {
    throw std::out_of_range("over-long text does not fit the record");
  }
  bytes_[off] = static_cast<uint8_t>(text.size());
  std::memcpy(bytes_.data() + off + 1, text.data(), text.size());
  return *this;
}

Record& Record::Raw(std::size_t off, TextView raw) {
  if (off + raw.size() > size()) throw std::out_of_range("raw bytes outside the record");
  std::memcpy(bytes_.data() + off, raw.data(), raw.size());
  return *this;
}

Record PatternRecord(std::size_t size, uint8_t seed) {
  Record r(size);
  // With seed 7, byte 0 is 8, byte 243 is 251 and byte 244 wraps to 1. The `+ 1` keeps every byte
  // nonzero.
  for (std::size_t i = 0; i < size; ++i) r.bytes()[i] = static_cast<uint8_t>((seed + i) % 251 + 1);
  return r;
}

std::string JoinRecords(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) out += r.str_bytes();
  return out;
}

std::vector<Record> SplitRecords(const std::string& file, std::size_t size) {
  std::vector<Record> out;
  for (std::size_t at = 0; at < file.size(); at += size) {
    // The last record may be short: a 1000-byte file with size 512 gives records of 512 and 488
    // bytes.
    std::size_t n = std::min(size, file.size() - at);
    out.emplace_back(std::vector<uint8_t>(file.begin() + at, file.begin() + at + n));
  }
  return out;
}

Office::Office(TestEnv& env) : env_(env) {
  fs::create_directories(fs::path(env.dir.native()) / "old");
  fs::create_directories(fs::path(env.dir.native()) / "new");
  env.ctx.run.paths.source_root = env.Path("old/");
  env.ctx.run.paths.target_root = env.Path("new/");
}

std::string Office::OldPath(const std::string& firm, const std::string& name) {
  return "old/" + firm + "/" + name;
}

std::string Office::NewPath(const std::string& firm, const std::string& name) {
  return "new/" + firm + "/" + name;
}

void Office::WriteOld(const std::string& firm, const std::string& name, const std::string& bytes) {
  env_.WriteFile(OldPath(firm, name), bytes);
}

void Office::WriteOldRecords(const std::string& firm, const std::string& name,
                             const std::vector<Record>& records) {
  WriteOld(firm, name, JoinRecords(records));
}

void Office::AddFirm(const std::string& firm) {
  // The default firm is a 256-byte pattern record with seed 7 and three zeroed 512-byte settings
  // records.
  AddFirm(firm, PatternRecord(256, 7), {Record(512), Record(512), Record(512)});
}

void Office::AddFirm(const std::string& firm, const Record& marker,
                     const std::vector<Record>& settings) {
  WriteOldRecords(firm, "_qz_rur.rek", {marker});
  WriteOldRecords(firm, "2018_ROK.REK", settings);
}

std::string Office::ReadNew(const std::string& firm, const std::string& name) const {
  return env_.ReadFile(NewPath(firm, name));
}

std::string Office::ReadOld(const std::string& firm, const std::string& name) const {
  return env_.ReadFile(OldPath(firm, name));
}

std::vector<Record> Office::ReadNewRecords(const std::string& firm, const std::string& name,
                                           std::size_t size) const {
  return SplitRecords(ReadNew(firm, name), size);
}

bool Office::NewExists(const std::string& firm, const std::string& name) const {
  return env_.Exists(NewPath(firm, name));
}

bool Office::OldExists(const std::string& firm, const std::string& name) const {
  return env_.Exists(OldPath(firm, name));
}

std::vector<std::pair<std::string, std::string>> Office::SnapshotOld() const {
  std::vector<std::pair<std::string, std::string>> out;
  fs::path root = Utf8Path(env_.dir.native()) / "old";
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    // Made relative to the test directory in generic form, so names use "/" and can be passed back
    // to ReadFile. The sort makes two snapshots comparable whatever the order of the directory
    // walk.
    std::u8string generic = fs::relative(e.path(), Utf8Path(env_.dir.native())).generic_u8string();
    std::string rel(generic.begin(), generic.end());
    out.emplace_back(rel, env_.ReadFile(rel));
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool AnsweringConsole::ReadInput(InputRecord* out) {
  // Scripted input always comes first; the fixed key is used only when the script has nothing
  // left.
  if (HeadlessConsole::ReadInput(out)) return true;
  if (!armed_) return false;
  // Disarmed on use, so each WaitForInput with an empty script produces at most one answer. A
  // ReadInput without a prior wait returns false.
  armed_ = false;
  ++answers_;
  *out = InputRecord{};
  out->kind = InputRecord::Kind::kKey;
  out->key.code = key_;
  return true;
}

void AnsweringConsole::WaitForInput(int ms) {
  // While scripted input is pending, the base console handles the wait; only an empty script arms
  // the fixed answer.
  if (pending() > 0) {
    HeadlessConsole::WaitForInput(ms);
    return;
  }
  armed_ = true;
}

std::string ScreenText(TestEnv& env) {
  std::string out;
  // Rows are read from 1 to 25, each followed by a line end.
  for (int row = 1; row <= 25; ++row) out += env.Row(row) + "\n";
  return out;
}

}  // namespace qz::fixture
