#ifndef QZ_APP_USAGE_H_
#define QZ_APP_USAGE_H_

#include <vector>

#include "text/text.h"

namespace qz {

struct Context;

/// True when the first command-line parameter asks for the usage text: it
/// holds a "?" anywhere, or is "--help" or "-h".
bool AsksForUsage(const Text& first_arg);

/// The usage text, one CP852 line each: what the program does and how it is
/// started, then the switches and environment variables it reads and the
/// size of window it needs.
std::vector<Text> UsageText();

/// Writes the usage text as plain console lines, waits for a key and ends
/// the process with exit code 0 (throws `ExitRequest`).
[[noreturn]] void ShowUsage(Context& ctx);

}  // namespace qz

#endif  // QZ_APP_USAGE_H_
