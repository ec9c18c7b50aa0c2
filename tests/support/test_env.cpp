/*
 * Builds each test's world. It provides temporary directories that a replaying child process takes
 * over from its parent, and UTF-8 path conversions. It also provides readers and writers for files
 * below the test directory, a current-directory switch undone at scope exit, and a joiner that
 * rebuilds wrapped progress-log lines.
 */
#include "support/test_env.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/child_replay.h"
#include "text/cp852.h"

namespace qz {

namespace fs = std::filesystem;

std::filesystem::path Utf8Path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

std::vector<Text> LogLines(const ProgressLog& log, int first_row) {
  std::vector<Text> out;
  bool continued = false;
  // Covers rows from `first_row` up to, but not including, the cursor's row.
  for (int row = first_row; row < log.row(); ++row) {
    Text line = log.ShadowRow(row).substr(0, 79);
    // A written column 79 (index 78) marks the row as continued; this is tested before trailing
    // blanks are cut.
    const bool full = line[78] != ' ';
    // An all-blank row gives npos, and npos + 1 wraps to 0, so the line becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    if (continued) {
      out.back() += line;
    } else {
      out.push_back(line);
    }
    // A continued row appends the next row to the same entry, so a line wrapped over three rows
    // comes back as one.
    continued = full;
  }
  return out;
}

bool AwaitFile(const fs::path& p) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir) : before_(fs::current_path()) {
  fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() { fs::current_path(before_); }

std::string WithSlashes(TextView path) {
  std::string out(path);
  for (char& c : out) {
    if (IsPathSep(c)) c = '/';
  }
  return out;
}

std::string ReadThrough(FileSystem& fs, const Text& path) {
  std::unique_ptr<File> f;
  if (fs.Open(path, Access::kRead, Sharing::kDenyNone, &f) != dos::kOk) return "<not opened>";
  std::string out;
  char buf[4096];
  // Reads 4096-byte blocks until an error or a zero-byte read; an error ends the result with the
  // bytes read so far.
  std::size_t got = 0;
  while (f->Read(buf, sizeof buf, &got) == dos::kOk && got > 0) out.append(buf, got);
  return out;
}

TempDir::TempDir() {
  std::string inherited = child_replay::NextInheritedTempDir();
  if (!inherited.empty()) {
    native_ = inherited;
    // The parent may have removed it already (a block of the test that
    // ended there before the child was started).
    std::error_code ec;
    // `owned_` is true only when this call created the directory, so the destructor removes only
    // what it made.
    owned_ = fs::create_directories(Utf8Path(native_), ec);
    return;
  }
  std::random_device seed;
  std::mt19937 random(seed());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Names of one length: a test that compares what two offices stored
    // (paths cut to a field's width among it) sees the same cut in both.
    std::string number = std::to_string(random() % 100000000);
    // Pads with leading zeros to eight digits, so 4521 becomes "00004521".
    number.insert(0, 8 - number.size(), '0');
    fs::path candidate = base / ("qz-test-" + number);
    std::error_code ec;
    // `create_directory` returns false for an existing name, so a clash moves on to the next of
    // the 100 tries.
    if (fs::create_directory(candidate, ec)) {
      native_ = Utf8Of(candidate);
      child_replay::NoteTempDir(native_);
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  if (!owned_) return;
  std::error_code ec;
  // Windows keeps read-only files from being deleted.
  for (fs::recursive_directory_iterator it(Utf8Path(native_), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code ignored;
    // Adds owner write permission to every entry so that `remove_all` can delete read-only files
    // and directories.
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  fs::remove_all(Utf8Path(native_), ec);
}

Text TempDir::path() const { return WithNativeSeparators(Utf8ToCp852(native_)) + kPathSep; }

TestEnv::TestEnv() {
  process.args = {"/opt/qz/qz18-19"};
  process.program_path = "/opt/qz/qz18-19";
}

Text TestEnv::Path(const Text& relative) const { return dir.path() + WithNativeSeparators(relative); }

void TestEnv::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path p = Utf8Path(dir.native()) / Utf8Path(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after writing, so a failed open or a failed write both throw; parents were created
  // first, so nested paths work.
  if (!out) throw std::runtime_error("cannot write " + Utf8Of(p));
}

std::string TestEnv::ReadFile(const std::string& relative) const {
  fs::path p = Utf8Path(dir.native()) / Utf8Path(relative);
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("missing file " + Utf8Of(p));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TestEnv::Exists(const std::string& relative) const {
  return fs::exists(Utf8Path(dir.native()) / Utf8Path(relative));
}

}  // namespace qz
