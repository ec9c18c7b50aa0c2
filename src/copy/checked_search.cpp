#include "copy/checked_search.h"

#include "app/context.h"
#include "app/file_tests.h"
#include "copy/copy_support.h"
#include "text/cp852.h"
#include "text/format.h"

namespace qz {

Text SearchFailure(const Text& name, int dos_error) {
  return "Błąd wyszukiwania pliku "_cp + name + " (błąd "_cp + IntToText(dos_error) + ")";
}

void ReportSearchFailure(Context& ctx, const Text& name, int dos_error) {
  copy_detail::LogFailure(ctx, SearchFailure(name, dos_error), true);
}

bool CheckedFileSize(Context& ctx, const Text& name, uint32_t* size) {
  int err = FindFileSize(ctx.fs, name, size);
  if (err != dos::kOk) ReportSearchFailure(ctx, name, err);
  return err == dos::kOk;
}

bool CheckedDirExists(Context& ctx, const Text& name, bool* exists) {
  int err = FindDir(ctx.fs, name, exists);
  if (err != dos::kOk) ReportSearchFailure(ctx, name, err);
  return err == dos::kOk;
}

bool CheckedFind(Context& ctx, const Text& pattern, uint8_t attributes,
                 std::vector<DirEntry>* found) {
  int err = ctx.fs.Find(pattern, attributes, found);
  if (IsNotFound(err)) {
    found->clear();
    return true;
  }
  if (err != dos::kOk) ReportSearchFailure(ctx, pattern, err);
  return err == dos::kOk;
}

}  // namespace qz
