/*
 * Keeps per-test bookkeeping for child processes that replay a test: the temporary directories the
 * test notes, a count of the children it starts, and the parent's directories that a child reads
 * from the `kDirsVar` environment variable. `CurrentBook` holds one static record and clears the
 * directories, the child count and the inherited index whenever the running gtest name changes, so
 * every accessor sees only the current test. The inherited list itself is read once per process
 * and kept across tests. `EncodeDirs` and `DecodeDirs` are the pair that carries the directory
 * list through the environment.
 */
#include "support/child_replay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qz {
namespace child_replay {

namespace {

// Per-process bookkeeping of the test program; it starts afresh whenever
// another test is running.
struct Book {
  std::string test;
  std::vector<std::string> dirs;
  int children = 0;
  std::vector<std::string> inherited;
  // Index of the next inherited directory to hand out; reset per test, so each test starts from
  // the first one again.
  std::size_t next_inherited = 0;
  // Set after the first read, so the environment is consulted only once per process even if the
  // variable is missing.
  bool inherited_read = false;
};

Book& CurrentBook() {
  static Book book;
  std::string test = CurrentTestName();
  if (test != book.test) {
    book.test = test;
    book.dirs.clear();
    book.children = 0;
    book.next_inherited = 0;
  }
  return book;
}

}  // namespace

std::string EncodeDirs(const std::vector<std::string>& dirs) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    if (i > 0) out.push_back('|');
    for (unsigned char c : dirs[i]) {
      // Control bytes, bytes from 0x80 up and the two separator characters are escaped; for
      // example "a|b%" gives "a%7Cb%25" when it is a single directory.
      if (c >= 0x80 || c < 0x20 || c == '|' || c == '%') {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      } else {
        out.push_back(static_cast<char>(c));
      }
    }
  }
  return out;
}

std::vector<std::string> DecodeDirs(const std::string& value) {
  // Starts with one empty entry, so an empty value decodes to one empty directory rather than
  // none; `NextInheritedTempDir` therefore skips an empty variable itself.
  std::vector<std::string> dirs(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '|') {
      dirs.emplace_back();
    } else if (value[i] == '%' && i + 2 < value.size()) {
      dirs.back().push_back(static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      dirs.back().push_back(value[i]);
    }
  }
  return dirs;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return std::string();
  return std::string(info->test_suite_name()) + "." + info->name();
}

void NoteTempDir(const std::string& native) { CurrentBook().dirs.push_back(native); }

std::vector<std::string> TempDirsOfCurrentTest() { return CurrentBook().dirs; }

std::string NextInheritedTempDir() {
  Book& book = CurrentBook();
  if (!book.inherited_read) {
    book.inherited_read = true;
    const char* dirs = std::getenv(kDirsVar);
    if (dirs != nullptr && *dirs != '\0') book.inherited = DecodeDirs(dirs);
  }
  // Past the end of the inherited list, or with no list, the result is empty.
  if (book.next_inherited >= book.inherited.size()) return std::string();
  return book.inherited[book.next_inherited++];
}

int NextChildNumber() { return ++CurrentBook().children; }

}  // namespace child_replay
}  // namespace qz
