#include "support/native_files.h"

#include <windows.h>

namespace qz {

void MarkHidden(const std::filesystem::path& path) {
  DWORD a = ::GetFileAttributesW(path.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(path.c_str(), a | FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace qz
