#include "transfer/dra.h"

#include <memory>
#include <vector>

#include "copy/checked_search.h"
#include "text/cp852.h"
#include "text/format.h"
#include "transfer/firm_files.h"
#include "transfer/transfer_context.h"

namespace qz {

namespace {

// Reads up to `n` bytes: 0 with `*full` telling whether all `n` came, or the
// DOS error number.
int ReadBlock(File& f, uint8_t* buf, std::size_t n, bool* full) {
  std::size_t got = 0;
  int err = f.Read(buf, n, &got);
  *full = err == dos::kOk && got == n;
  return err;
}

// A failure of one file, written in the error colour after its entry (the
// number and the file's name) on the same row.
void Failure(TransferContext& ctx, const Text& text, const Text& file) {
  ctx.log.SetColour(12);
  ctx.log.Write(text);
  ctx.log.CountError(text, file);
}

void ConvertOne(TransferContext& ctx, const Text& found, const Text& target_name) {
  const Text source = SourceFile(ctx, found);
  const Text target = TargetFile(ctx, target_name);
  std::unique_ptr<File> src;
  if (ctx.fs.Open(source, Access::kRead, Sharing::kDenyNone, &src) != dos::kOk) {
    Failure(ctx, "- Błąd dostępu do pliku !"_cp, source);
    return;
  }
  std::unique_ptr<File> dst;
  if (ctx.fs.Create(target, &dst) != dos::kOk) {
    Failure(ctx, "- Błąd utworzenia pliku "_cp + target_name + " !", target);
    src->Close();
    return;
  }
  std::vector<uint8_t> block(kDraDeclarationSize);
  bool full = false;
  bool failed = true;
  if (ReadBlock(*src, block.data(), kDraDeclarationSize, &full) != dos::kOk || !full) {
    Failure(ctx, "- Błąd odczytu !"_cp, source);
  } else {
    SetDraBalance(block);
    if (dst->Write(block.data(), kDraDeclarationSize) != dos::kOk) {
      Failure(ctx, "- Błąd zapisu DRA5 do "_cp + target_name + " !", target);
    } else {
      // Whole attachment blocks follow; a shorter tail is not carried, but
      // a read that fails is no end of the file.
      failed = false;
      for (;;) {
        if (ReadBlock(*src, block.data(), kDraAttachmentSize, &full) != dos::kOk) {
          Failure(ctx, "- Błąd odczytu załącznika !"_cp, source);
          failed = true;
          break;
        }
        if (!full) break;
        if (dst->Write(block.data(), kDraAttachmentSize) != dos::kOk) {
          Failure(ctx, "- Błąd zapisu załacznika do DRA5 do "_cp + target_name + " !", target);
          failed = true;
          break;
        }
      }
    }
  }
  src->Close();
  if (dst->Close() != dos::kOk && !failed) {
    Failure(ctx, "- Błąd zamknięcia pliku "_cp + target_name + " !", target);
    failed = true;
  }
  if (!failed) ++ctx.copy_env.copy.tally.converted;
}

}  // namespace

void SetDraBalance(Bytes d) {
  double balance = GetReal(d, 478) - GetReal(d, 518) + GetReal(d, 590) + GetReal(d, 614) +
                   GetReal(d, 630);
  PutReal(d, 688, balance);
  PutReal(d, 526, balance < 0 ? -balance : 0.0);
  PutReal(d, 534, balance < 0 ? 0.0 : balance);
}

void ConvertDraAttachments(TransferContext& ctx) {
  std::vector<DirEntry> found;
  if (!CheckedFind(ctx, SourceFile(ctx, "2019D4??.*"), attr::kOrdinary, &found)) return;
  int n = 0;
  for (const DirEntry& e : found) {
    if (e.attributes & attr::kDirectory) continue;
    ++n;
    // Each file starts its own row so that the entries stay readable.
    if (ctx.log.column() != 1) ctx.log.Line("");
    ctx.log.Write(IntToText(n) + ". :" + e.name);
    Text target_name = e.name;
    if (target_name.size() >= 6) target_name[5] = '5';
    ConvertOne(ctx, e.name, target_name);
  }
  if (ctx.log.column() != 1) ctx.log.Line("");
}

}  // namespace qz
