/*
 * Adds the hidden bit while keeping the other attributes, and detects wine by a wine-only export
 * of ntdll.dll.
 */
#include "support/native_files.h"

#include <windows.h>

namespace qz {

void MarkHidden(const std::filesystem::path& path) {
  DWORD a = ::GetFileAttributesW(path.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) ::SetFileAttributesW(path.c_str(), a | FILE_ATTRIBUTE_HIDDEN);
}

bool UnderWine() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace qz
