#ifndef QZ_PLATFORM_WINDOWS_COMMAND_LINE_H_
#define QZ_PLATFORM_WINDOWS_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace qz {

/// Splits a Windows command line (UTF-16, as GetCommandLineW gives it) into
/// arguments by the rules of the C runtime: blanks separate arguments,
/// double quotes group, 2n backslashes before a quote give n backslashes and
/// the quote groups, 2n + 1 give n backslashes and a literal quote, and two
/// quotes inside quotes give one. The program's name (the first argument)
/// ends at the first blank or closing quote, backslashes and all. One rule
/// of its own: backslashes that end a quoted argument are kept as typed
/// ("C:\RUR 2019\" is C:\RUR 2019\, not C:\RUR 2019"), since no Windows
/// path holds a quote.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_COMMAND_LINE_H_
