/*
 * Gathers what the process was started with into a ProcessInfo, converting the arguments, program
 * path, host name and environment from UTF-8 to CP852. The user name is taken from USER, or from
 * LOGNAME when USER is empty.
 */
#include "platform/posix_process.h"

#include <unistd.h>

#include <string>

#include "text/cp852.h"

extern char** environ;

namespace qz {

namespace {

std::string ExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink adds no terminator and cuts long paths silently, so a result that fills the buffer
  // counts as failure and argument 0 is used instead.
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::string();
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

}  // namespace

ProcessInfo ReadProcessInfo(int argc, char** argv) {
  ProcessInfo info;
  for (int i = 0; i < argc; ++i) {
    info.args.push_back(Utf8ToCp852(argv[i] != nullptr ? argv[i] : ""));
  }
  std::string exe = ExecutablePath();
  if (!exe.empty()) {
    info.program_path = Utf8ToCp852(exe);
  } else if (!info.args.empty()) {
    info.program_path = info.args[0];
  }
  // Even an empty argv leaves one argument, so args[0] can always be read.
  if (info.args.empty()) info.args.push_back(info.program_path);
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) info.workstation = Utf8ToCp852(host);
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    // The first definition of a name counts, as getenv() sees it.
    info.env.emplace(Utf8ToCp852(entry.substr(0, eq)), Utf8ToCp852(entry.substr(eq + 1)));
  }
  info.user = info.GetEnv("USER");
  if (info.user.empty()) info.user = info.GetEnv("LOGNAME");
  return info;
}

}  // namespace qz
