/*
 * Gathers the process's start data from the wide Windows APIs and converts each text to CP852:
 * arguments, program path, environment, computer and user name. When the long program path has a
 * character CP852 lacks, its 8.3 form is used. An empty or absent first argument becomes that
 * path.
 */
#include "platform/windows_process.h"

#include <windows.h>

#include <string>

#include "platform/windows_command_line.h"
#include "text/cp852.h"

namespace qz {

namespace {

std::u16string U16(const wchar_t* s, std::size_t n) { return std::u16string(s, s + n); }

// CP852 of a UTF-16 text; false when a character had no byte.
bool Convert(const std::u16string& wide, Text* out) {
  *out = Utf16ToCp852(wide, '\0');
  // A first pass with a zero replacement shows whether any character was lost; the second gives
  // the text with the default replacement.
  bool whole = out->find('\0') == Text::npos;
  *out = Utf16ToCp852(wide);
  return whole;
}

std::wstring ModulePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::wstring();
    // A result that fills the buffer may be cut short, so the buffer doubles and the call repeats;
    // 0 means failure.
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

std::wstring ShortPath(const std::wstring& path) {
  // The first call returns the size including the closing zero; the second returns the length
  // without it, which the resize keeps.
  DWORD n = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return std::wstring();
  std::wstring buf(n, L'\0');
  n = ::GetShortPathNameW(path.c_str(), buf.data(), n);
  buf.resize(n);
  return buf;
}

}  // namespace

ProcessInfo ReadWindowsProcessInfo() {
  ProcessInfo info;
  info.env_names_ignore_case = true;
  const wchar_t* line = ::GetCommandLineW();
  for (const std::u16string& arg : SplitCommandLine(U16(line, line != nullptr ? wcslen(line) : 0))) {
    info.args.push_back(Utf16ToCp852(arg));
  }
  std::wstring exe = ModulePath();
  if (!exe.empty() && !Convert(U16(exe.data(), exe.size()), &info.program_path)) {
    // The files beside the program must be reachable by a CP852 name.
    std::wstring short_form = ShortPath(exe);
    if (!short_form.empty()) info.program_path = Utf16ToCp852(U16(short_form.data(), short_form.size()));
  }
  if (info.program_path.empty() && !info.args.empty()) info.program_path = info.args[0];
  if (info.args.empty() || info.args[0].empty()) {
    if (info.args.empty()) info.args.emplace_back();
    info.args[0] = info.program_path;
  }

  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    // The block is a run of zero-ended entries closed by an empty one.
    for (const wchar_t* e = block; *e != L'\0'; e += wcslen(e) + 1) {
      std::u16string entry = U16(e, wcslen(e));
      // Entries of the drives' current directories ("=C:=C:\...") have no name.
      std::size_t eq = entry.find(u'=', 1);
      if (entry[0] == u'=' || eq == std::u16string::npos) continue;
      info.env.emplace(Utf16ToCp852(entry.substr(0, eq)), Utf16ToCp852(entry.substr(eq + 1)));
    }
    ::FreeEnvironmentStringsW(block);
  }
  wchar_t name[256] = {};
  DWORD size = 256;
  if (::GetComputerNameW(name, &size)) info.workstation = Utf16ToCp852(U16(name, size));
  // GetComputerNameW left the name's length in size, so it is reset before the next call.
  size = 256;
  // The size GetUserNameW reports counts the closing zero.
  if (::GetUserNameW(name, &size) && size > 0) info.user = Utf16ToCp852(U16(name, size - 1));
  if (info.user.empty()) info.user = info.GetEnv("USERNAME");
  return info;
}

}  // namespace qz
