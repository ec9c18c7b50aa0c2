// Compares what two runs of the program wrote into two new installations,
// paths and time stamps aside: a run on another system writes its own paths
// (of the same length, chosen so) and the time of its own run.
//
//   compare_offices [--skip <folder>] <tree A> <tree B> [<path prefix in A> <path prefix in B>]...
//
// Every file of one tree must be in the other with the same bytes, once
// each prefix of B (and the path that follows it up to the end of its
// field, with "\" read as "/") is written as A's, and apart from 4-byte
// fields that hold a DOS packed date and time in both. A folder given with
// --skip (relative to the trees) is left out. Prints each difference; exit
// code 0 when there is none.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadTree(const fs::path& root, const std::string& skip) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::u8string rel = fs::relative(e.path(), root).generic_u8string();
    std::string name(rel.begin(), rel.end());
    if (!skip.empty() && (name == skip || name.starts_with(skip + "/"))) continue;
    if (e.is_directory()) {
      files[name + "/"] = "";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[name] = s.str();
  }
  return files;
}

bool EndsPath(char c) { return c == '\0' || c == '\r' || c == '\n' || c == '"' || c == ' '; }

// B's bytes with its prefixes written as A's.
std::string WithPrefixesOf(std::string bytes, const std::vector<std::pair<std::string, std::string>>& prefixes) {
  for (const auto& [a, b] : prefixes) {
    for (std::size_t at = bytes.find(b); at != std::string::npos; at = bytes.find(b, at + a.size())) {
      bytes.replace(at, b.size(), a);
      for (std::size_t i = at + a.size(); i < bytes.size() && !EndsPath(bytes[i]); ++i) {
        if (bytes[i] == '\\') bytes[i] = '/';
      }
    }
  }
  return bytes;
}

uint32_t U32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

bool IsPackedDateTime(uint32_t v) {
  const uint32_t date = v >> 16, time = v & 0xFFFF;
  const uint32_t year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
  const uint32_t hour = time >> 11, minute = (time >> 5) & 63, half_second = time & 31;
  return year >= 2019 && year < 2100 && month >= 1 && month <= 12 && day >= 1 && hour < 24 &&
         minute < 60 && half_second < 30;
}

// True when every differing byte lies in a 4-byte field that holds a packed
// date and time in both files.
bool DifferOnlyInTimeStamps(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    bool explained = false;
    for (std::size_t start = i >= 3 ? i - 3 : 0; start <= i && start + 4 <= a.size(); ++start) {
      if (IsPackedDateTime(U32(a, start)) && IsPackedDateTime(U32(b, start))) {
        explained = true;
        i = start + 3;
        break;
      }
    }
    if (!explained) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string skip;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--skip") {
    skip = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2 || args.size() % 2 != 0) {
    std::fprintf(stderr, "usage: %s [--skip <folder>] <tree A> <tree B> [<prefix in A> <prefix in B>]...\n",
                 argv[0]);
    return 2;
  }
  std::vector<std::pair<std::string, std::string>> prefixes;
  for (std::size_t i = 2; i + 1 < args.size(); i += 2) prefixes.emplace_back(args[i], args[i + 1]);
  const auto a = ReadTree(args[0], skip);
  const auto b = ReadTree(args[1], skip);
  int differences = 0;
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    if (it == b.end()) {
      std::printf("only in the first: %s\n", name.c_str());
      ++differences;
      continue;
    }
    std::string other = WithPrefixesOf(it->second, prefixes);
    if (other != bytes && !DifferOnlyInTimeStamps(bytes, other)) {
      std::printf("differs: %s (%zu and %zu bytes)\n", name.c_str(), bytes.size(), other.size());
      ++differences;
    }
  }
  for (const auto& [name, bytes] : b) {
    if (!a.count(name)) {
      std::printf("only in the second: %s\n", name.c_str());
      ++differences;
    }
  }
  std::printf("%zu files compared, %d differences\n", a.size(), differences);
  return differences == 0 ? 0 : 1;
}
