/*
 * On POSIX nothing is marked hidden, and the tests never count as running under wine.
 */
#include "support/native_files.h"

namespace qz {

void MarkHidden(const std::filesystem::path&) {}

bool UnderWine() { return false; }

}  // namespace qz
