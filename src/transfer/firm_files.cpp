#include "transfer/firm_files.h"

#include <vector>

#include "copy/checked_search.h"
#include "platform/file_queries.h"
#include "copy/file_copy.h"
#include "platform/file_system.h"
#include "text/cp852.h"
#include "transfer/transfer_context.h"

namespace qz {

Text SourceFile(const TransferContext& ctx, TextView name) {
  return ctx.firm.source_dir + kPathSep + Text(name);
}

Text TargetFile(const TransferContext& ctx, TextView name) {
  return ctx.firm.target_dir + kPathSep + Text(name);
}

bool IsPlainFileName(TextView name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<uint8_t>(c) < 0x20) return false;
  }
  return name.find_first_of("/\\:*?") == TextView::npos;
}

void LogBadFileName(TransferContext& ctx, TextView name) {
  ctx.log.ErrorLine("Niepoprawna nazwa pliku "_cp + Text(name), name);
}

void CopyNamedFile(TransferContext& ctx, const Text& entry, bool convert) {
  // An empty name (an empty line of the list file) names no file, so there
  // is nothing to copy, as for any file the firm does not have.
  if (entry.empty()) return;
  // A longer entry of the list file would be cut into another file's name.
  if (entry.size() > kMaxExtraFileName) {
    LogBadFileName(ctx, entry);
    return;
  }
  Text from = entry;
  Text to = entry;
  if (std::size_t gt = entry.find('>'); gt != Text::npos) {
    from = entry.substr(0, gt);
    to = entry.substr(gt + 1);
  }
  // Names come from a list file: they must stay inside the firm's directory.
  for (const Text* name : {&from, &to}) {
    if (!IsPlainFileName(*name)) {
      LogBadFileName(ctx, *name);
      return;
    }
  }
  CopyBinaryFile(ctx, SourceFile(ctx, from), TargetFile(ctx, to), convert);
}

void CopyMatchingFiles(TransferContext& ctx, const Text& pattern, bool convert) {
  std::vector<DirEntry> found;
  if (!CheckedFind(ctx, SourceFile(ctx, pattern), attr::kAnyFile, &found)) return;
  for (const DirEntry& e : found) {
    if (e.attributes & attr::kDirectory) continue;
    CopyBinaryFile(ctx, SourceFile(ctx, e.name), TargetFile(ctx, e.name), convert);
  }
}

void HideConvertedFile(TransferContext& ctx, const Text& name) {
  if (!ctx.run.options.hide_converted) return;
  Text hidden = name + "~";
  std::vector<DirEntry> found;
  // A rename would replace an existing "~" file on this platform; the old
  // installation's older copy must be kept, so that counts as a failure,
  // and so does a search that could not tell.
  int err = ctx.fs.Find(hidden, attr::kAnyFile, &found);
  bool taken = !IsNotFound(err) && (err != dos::kOk || !found.empty());
  if (taken || ctx.fs.Rename(name, hidden) != dos::kOk) {
    ctx.log.ErrorLine("Błąd zmiany nazwy pliku "_cp + name, name);
    return;
  }
  ctx.log.Line("Zmiana nazwy pliku "_cp + name + " na " + hidden);
}

}  // namespace qz
