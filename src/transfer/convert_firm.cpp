#include "transfer/convert_firm.h"

#include <array>
#include <memory>
#include <vector>

#include "copy/checked_search.h"
#include "firms/unfinished_firm.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/format.h"
#include "transfer/firm_files.h"
#include "transfer/transfer_context.h"
#include "transfer/transfer_table.h"
#include "ui/box_text.h"
#include "ui/message_box.h"

namespace qz {

namespace {

// Step 2: a firm without annual settings of either year cannot be converted
// (nor one whose settings cannot be looked for).
bool HasAnnualSettings(TransferContext& ctx) {
  Text file2018 = SourceFile(ctx, "2018_ROK.REK");
  uint32_t size = 0;
  if (!CheckedFileSize(ctx, file2018, &size)) return false;
  if (size > 0) return true;
  ctx.log.Line("Brak :" + file2018);
  Text file2019 = SourceFile(ctx, "2019_ROK.REK");
  if (!CheckedFileSize(ctx, file2019, &size)) return false;
  if (size > 0) return true;
  ctx.log.Line("Brak :" + file2019);
  ctx.log.Line("");
  ctx.log.Line("Brak danych za rok 2018 czy 2019");
  ctx.log.Line("Nie można dokonać konwersji ..."_cp);
  ctx.log.CountError("Brak danych za rok 2018 czy 2019", file2018);
  ctx.log.WaitKey();
  return false;
}

// Step 3: the first record of the old year marker.
bool ReadYearMarker(TransferContext& ctx, std::vector<uint8_t>* marker) {
  Text name = SourceFile(ctx, "_qz_rur.rek");
  std::unique_ptr<File> f;
  if (ctx.fs.Open(name, Access::kRead, Sharing::kDenyNone, &f) != dos::kOk) {
    ctx.log.ErrorLine("Brak dostepu do " + name, name);
    ctx.log.WaitKey();
    return false;
  }
  std::size_t got = 0;
  bool ok = f->Read(marker->data(), marker->size(), &got) == dos::kOk && got == marker->size();
  f->Close();
  if (!ok) {
    ctx.log.ErrorLine("Błąd odczytu danych z "_cp + name, name);
    ctx.log.WaitKey();
  }
  return ok;
}

// Step 6: the new year marker, one record, replacing any existing file.
bool WriteYearMarker(TransferContext& ctx, std::vector<uint8_t>* marker) {
  Text name = TargetFile(ctx, "_qz_rur.rek");
  std::unique_ptr<File> f;
  if (ctx.fs.Create(name, &f) != dos::kOk) {
    ctx.log.ErrorLine("Brak dostępu do "_cp + name, name);
    ctx.log.WaitKey();
    return false;
  }
  SetYearMarker(*marker);
  bool ok = f->Write(marker->data(), marker->size()) == dos::kOk;
  // A marker that did not reach the disk whole is a failed write too.
  if (f->Close() != dos::kOk) ok = false;
  if (!ok) {
    ctx.log.ErrorLine("Błąd zapisu danych do "_cp + name, name);
    ctx.log.WaitKey();
  } else {
    ++ctx.copy_env.copy.tally.converted;
  }
  return ok;
}

// Step 4: the firm's directory, made unless an earlier attempt made it, and
// marked unfinished before anything of the firm is written into it. A
// directory this call made is removed again when it cannot be marked, so
// that no unmarked directory of an unlisted firm is left behind.
bool PrepareFirmDirectory(TransferContext& ctx, const Text& target) {
  bool made = false;
  int err = ctx.fs.MakeDir(target);
  if (err == dos::kOk) {
    made = true;
  } else if (err == dos::kFileExists) {
    bool is_dir = false;
    err = FindDir(ctx.fs, target, &is_dir);
    if (err == dos::kOk && !is_dir) err = dos::kFileExists;
  }
  if (err != dos::kOk) {
    ctx.log.CountError();
    ErrorBox(ctx.ui, BoxText({Centred("Utworzenia katalogu firmy"), NameLine(target)}));
    return false;
  }
  if (MarkFirmUnfinished(ctx.fs, target) != dos::kOk) {
    if (made) ctx.fs.RemoveDir(target);
    ctx.log.ErrorLine("Brak dostępu do "_cp + target + kPathSep + kUnfinishedMarkName);
    ctx.log.WaitKey();
    return false;
  }
  return true;
}

bool ConvertFirmSteps(TransferContext& ctx, int errors_before) {
  if (!HasAnnualSettings(ctx)) return false;
  std::vector<uint8_t> marker(kYearMarkerSize);
  if (!ReadYearMarker(ctx, &marker)) return false;
  if (!PrepareFirmDirectory(ctx, ctx.firm.target_dir)) return false;
  ctx.log.SlowPause();
  ctx.log.Line("Kopiowanie właściwe"_cp);
  if (!WriteYearMarker(ctx, &marker)) return false;

  for (const TransferItem& item : TransferTable()) RunTransferItem(ctx, item);

  int errors = ctx.log.error_count() - errors_before;
  if (errors == 0) {
    ctx.log.Line("Koniec konwersji danych firmy");
  } else {
    ctx.log.Write("Koniec konwersji danych firmy");
    ctx.log.SetColour(log_colour::kError);
    ctx.log.Line("  (błędy: "_cp + IntToText(errors) + ")");
  }
  if (ctx.run.options.pause_per_firm) {
    ctx.log.Write("cdn - naciśnij dowolny klawisz."_cp);
    ctx.log.WaitKey();
  }
  return true;
}

}  // namespace

void SetYearMarker(Bytes marker) {
  PutU16(marker, 0, 2019);
  PutU16(marker, 2, 2019);
  PutU16(marker, 4, 2019);
  PutU8(marker, 7, 1);
}

void BeginFirm(TransferContext& ctx, const Text& firm_dir) {
  FirmState& firm = ctx.firm;
  firm.firm_dir = firm_dir;
  firm.source_dir = ctx.run.paths.source_root + firm_dir;
  firm.target_dir = ctx.run.paths.target_root + firm_dir;
  firm.use_2019_settings = false;
  // The ledger converter reads these even when the annual settings fail early.
  firm.vat_by_proportion = false;
  firm.vat_proportion = 0;
  firm.firm_source_path.clear();
}

FirmConversion ConvertFirm(TransferContext& ctx, const Text& firm_dir, FirmStart start) {
  BeginFirm(ctx, firm_dir);
  // The log uses the whole screen while the firm is converted.
  std::array<uint8_t, 4> saved = ctx.ui.SaveTextWindow(1, 1, 80, 25);
  const int errors_before = ctx.log.error_count();
  ctx.copy_env.copy.replace_targets = start == FirmStart::kAgain;
  FirmConversion result;
  try {
    result.carried = ConvertFirmSteps(ctx, errors_before);
  } catch (...) {
    ctx.copy_env.copy.replace_targets = false;
    ctx.ui.RestoreTextWindow(saved);
    throw;
  }
  ctx.copy_env.copy.replace_targets = false;
  ctx.ui.RestoreTextWindow(saved);
  result.errors = ctx.log.error_count() - errors_before;
  return result;
}

}  // namespace qz
