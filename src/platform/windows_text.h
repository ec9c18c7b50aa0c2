#ifndef QZ_PLATFORM_WINDOWS_TEXT_H_
#define QZ_PLATFORM_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

#include "text/cp852.h"
#include "text/text.h"

namespace qz {

/// A CP852 text as a wide string of the Windows API (UTF-16).
inline std::wstring Cp852ToWide(TextView text) {
  std::u16string u = Cp852ToUtf16(text);
  return std::wstring(u.begin(), u.end());
}

/// A wide string of the Windows API as CP852; a character CP852 lacks
/// becomes `replacement`.
inline Text WideToCp852(std::wstring_view wide, char replacement = '?') {
  return Utf16ToCp852(std::u16string(wide.begin(), wide.end()), replacement);
}

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_TEXT_H_
