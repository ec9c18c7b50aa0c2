#ifndef QZ_TESTS_SUPPORT_KEY_SCRIPT_H_
#define QZ_TESTS_SUPPORT_KEY_SCRIPT_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace qz {

/// A key script that cannot be read; the message names the bad word.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads a key script: words separated by blanks, each a key name of
/// `NamedKey` ("Tab", "Shift+Tab", "Ctrl+W", "Alt+A", "F5", "PgDn"), a
/// quoted UTF-8 text typed character by character ("abc", "Łódź"; a backslash escapes
/// the next character), or a mouse press `click(col,row)` (1-based, left button),
/// `rclick(col,row)` (right) or `bclick(col,row)` (both).
std::vector<InputRecord> ParseKeyScript(std::string_view script);

/// The key-script word that types `utf8` as it is: quoted, with every
/// backslash and quote escaped (a Windows path types its "\" this way).
std::string QuotedKeyText(std::string_view utf8);

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_KEY_SCRIPT_H_
