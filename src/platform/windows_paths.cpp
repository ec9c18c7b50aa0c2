#include "platform/windows_paths.h"

#include <array>
#include <string_view>

namespace qz {

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// End of the component starting at `i` (the next separator or the end).
std::size_t ComponentEnd(TextView path, std::size_t i) {
  while (i < path.size() && !IsSep(path[i])) ++i;
  return i;
}

// Length of "X:" or "X:\" at `i`, 0 when there is none.
std::size_t DriveAt(TextView path, std::size_t i) {
  // Needs a letter and a colon at i; "C:RUR" gives 2, and "C:\x" gives 3 because the separator
  // after the colon belongs to the root.
  if (path.size() < i + 2 || !IsLetter(path[i]) || path[i + 1] != ':') return 0;
  return path.size() > i + 2 && IsSep(path[i + 2]) ? 3 : 2;
}

// Length of "server\share\" (or without the last separator) at `i`.
std::size_t ServerShareAt(TextView path, std::size_t i) {
  std::size_t server_end = ComponentEnd(path, i);
  // With an empty server or no separator after it, the whole rest is root: "\\server" from i=2
  // gives 6, a root of all 8 bytes.
  if (server_end == i || server_end >= path.size()) return path.size() - i;
  std::size_t share_end = ComponentEnd(path, server_end + 1);
  // The share's closing separator is part of the root: for "\\server\share\x" from i=2 the share
  // ends at 14, giving 13 and a root of 15.
  return (share_end < path.size() ? share_end + 1 : share_end) - i;
}

}  // namespace

std::size_t PathRootLength(TextView path) {
  // A drive at the start wins before any separator test, so "c:/x" is 3.
  if (std::size_t drive = DriveAt(path, 0)) return drive;
  if (path.empty() || !IsSep(path[0])) return 0;
  if (path.size() < 2 || !IsSep(path[1])) return 1;
  // "\\?\" and "\\.\": a drive, "UNC\server\share", or a name of its own.
  if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSep(path[3])) {
    // "\\?\C:\long" gives 4+3=7.
    if (std::size_t drive = DriveAt(path, 4)) return 4 + drive;
    TextView rest = path.substr(4);
    if (rest.size() >= 4 && Upper(rest[0]) == 'U' && Upper(rest[1]) == 'N' &&
        Upper(rest[2]) == 'C' && IsSep(rest[3])) {
      // "UNC" matches in any case; server and share follow from index 8, so
      // "\\?\UNC\server\share\RUR" gives 21.
      return 8 + ServerShareAt(path, 8);
    }
    std::size_t end = ComponentEnd(path, 4);
    return end < path.size() ? end + 1 : end;
  }
  return 2 + ServerShareAt(path, 2);
}

bool IsReservedDeviceName(TextView name) {
  // Windows reads the part before the first dot, without trailing blanks.
  TextView base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string up;
  for (char c : base) up.push_back(Upper(c));
  // Compared after upper-casing, so "conout$" and "Con .ini" match; ".con" leaves an empty base
  // that matches nothing.
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL",
                                                             "CONIN$", "CONOUT$"};
  for (std::string_view r : kPlain) {
    if (up == r) return true;
  }
  // Exactly one digit after COM or LPT: "COM10" has five bytes and fails.
  return up.size() == 4 && (up.starts_with("COM") || up.starts_with("LPT")) && up[3] >= '0' &&
         up[3] <= '9';
}

bool IsForbiddenComponent(TextView component) {
  for (char ch : component) {
    // Read unsigned so bytes 0x80 and above are not taken for control characters.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || ch == '<' || ch == '>' || ch == ':' || ch == '"' || ch == '|' || ch == '?' ||
        ch == '*') {
      return true;
    }
  }
  return IsReservedDeviceName(component);
}

bool IsUncShareRoot(TextView path) {
  // The shortest share root "\\a\b" has five bytes; a trailing separator means something follows
  // the root.
  if (path.size() < 5 || !IsSep(path[0]) || !IsSep(path[1]) || IsSep(path.back())) return false;
  if (path[2] == '?' || path[2] == '.') return false;
  std::size_t server_end = ComponentEnd(path, 2);
  if (server_end == 2 || server_end + 1 >= path.size()) return false;
  // The share must run to the end: one more separator, as in "\\server\share\RUR", fails.
  return ComponentEnd(path, server_end + 1) == path.size();
}

std::u16string LongPathForm(std::u16string full) {
  // Only backslashes are matched here, unlike the byte helpers above.
  if (full.size() >= 4 && full[0] == u'\\' && full[1] == u'\\' &&
      (full[2] == u'?' || full[2] == u'.') && full[3] == u'\\') {
    return full;
  }
  // A UNC path drops its two leading backslashes under the UNC prefix: "\\server\share\a" becomes
  // "\\?\UNC\server\share\a".
  if (full.size() >= 2 && full[0] == u'\\' && full[1] == u'\\') return u"\\\\?\\UNC\\" + full.substr(2);
  return u"\\\\?\\" + full;
}

}  // namespace qz
