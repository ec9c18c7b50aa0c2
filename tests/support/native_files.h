#ifndef QZ_TESTS_SUPPORT_NATIVE_FILES_H_
#define QZ_TESTS_SUPPORT_NATIVE_FILES_H_

#include <filesystem>

namespace qz {

/// Gives a file the hidden attribute of its system: on Windows the
/// attribute bit; on POSIX a name starting with "." is what hides a file,
/// so nothing is done there.
void MarkHidden(const std::filesystem::path& path);

/// True when the tests run on wine rather than on Windows itself, for the
/// few things wine does not do as Windows does.
bool UnderWine();

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_NATIVE_FILES_H_
