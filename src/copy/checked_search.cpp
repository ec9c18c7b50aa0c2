/*
 * Runs a directory query for the copiers. When the query fails, it logs the searched name and the
 * DOS error number in the error colour, waits for a key, and returns false.
 */
#include "copy/checked_search.h"

#include "copy/copy_env.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/format.h"

namespace qz {

Text SearchFailure(const Text& name, int dos_error) {
  return "Błąd wyszukiwania pliku "_cp + name + " (błąd "_cp + IntToText(dos_error) + ")";
}

void ReportSearchFailure(ProgressLog& log, const Text& name, int dos_error) {
  log.ErrorLine(SearchFailure(name, dos_error), name);
  log.WaitKey();
}

bool CheckedFileSize(CopyEnv& ctx, const Text& name, uint32_t* size) {
  int err = FindFileSize(ctx.fs, name, size);
  if (err != dos::kOk) ReportSearchFailure(ctx.log, name, err);
  return err == dos::kOk;
}

bool CheckedDirExists(CopyEnv& ctx, const Text& name, bool* exists) {
  int err = FindDir(ctx.fs, name, exists);
  if (err != dos::kOk) ReportSearchFailure(ctx.log, name, err);
  return err == dos::kOk;
}

bool CheckedFind(CopyEnv& ctx, const Text& pattern, uint8_t attributes,
                 std::vector<DirEntry>* found) {
  int err = ctx.fs.Find(pattern, attributes, found);
  // A pattern that matches nothing is a result, not a failure: the list is emptied and true is
  // returned.
  if (IsNotFound(err)) {
    found->clear();
    return true;
  }
  if (err != dos::kOk) ReportSearchFailure(ctx.log, pattern, err);
  return err == dos::kOk;
}

}  // namespace qz
