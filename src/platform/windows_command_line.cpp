/*
 * Splits a Windows command line into its arguments. The program's name is read first, without any
 * backslash or quote rules, so that a path ending in a backslash survives. Each further argument
 * then runs through one character loop with a quoted flag, where backslash runs and quotes are
 * decided by the character that follows them.
 */
#include "platform/windows_command_line.h"

namespace qz {

namespace {

// Only space and tab separate arguments; other whitespace stays inside an argument.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  // The program's name.
  std::u16string name;
  // A quoted name ends at the next quote, blanks and all; an unclosed quote takes the rest of the
  // line. An empty line gives one empty name.
  if (i < line.size() && line[i] == u'"') {
    ++i;
    while (i < line.size() && line[i] != u'"') name.push_back(line[i++]);
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !IsBlank(line[i])) name.push_back(line[i++]);
  }
  args.push_back(name);

  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    std::u16string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      if (line[i] == u'\\') {
        std::size_t n = 0;
        while (i < line.size() && line[i] == u'\\') ++n, ++i;
        // Backslashes not followed by a quote are kept as typed, e.g. \\server stays \\server.
        if (i >= line.size() || line[i] != u'"') {
          arg.append(n, u'\\');
          continue;
        }
        // Inside quotes, an odd run followed by a quote that ends the line or meets a blank closes
        // the argument and keeps every backslash: "C:\RUR 2019\" /k gives C:\RUR 2019\.
        const bool closes_arg = quoted && n % 2 == 1 &&
                                (i + 1 >= line.size() || IsBlank(line[i + 1]));
        if (closes_arg) {
          arg.append(n, u'\\');
          quoted = false;
          ++i;
          continue;
        }
        // Example: three backslashes and a quote give one backslash and a literal quote; two give
        // one backslash, and the quote then toggles quoting.
        arg.append(n / 2, u'\\');
        if (n % 2 == 1) {
          arg.push_back(u'"');
          ++i;
        }
        continue;  // an even run leaves the quote to the branch below
      }
      if (line[i] == u'"') {
        // Two quotes inside quotes give one literal quote and keep quoting on.
        if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(line[i++]);
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace qz
