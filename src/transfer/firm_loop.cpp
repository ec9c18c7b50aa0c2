#include "transfer/firm_loop.h"

#include "firms/firm_list.h"
#include "firms/firm_selection.h"
#include "firms/listed_firms.h"
#include "firms/unfinished_firm.h"
#include "text/cp852.h"
#include "text/format.h"
#include "text/polish.h"
#include "text/record_moves.h"
#include "transfer/convert_firm.h"
#include "transfer/transfer_context.h"
#include "ui/box_text.h"
#include "ui/message_box.h"

namespace qz {

namespace {

// The texts of a firm list record that go through the text pass.
constexpr FieldMove kFirmListTexts[] = {Pass(firm_list::kNameOff, firm_list::kNameMax),
                                        Pass(firm_list::kInfoOff, firm_list::kInfoMax)};

// Whether the list holds a firm of the directory `dir` already: true with
// `*listed` set, false after showing a read that failed.
bool FindListed(TransferContext& ctx, FirmListFile& list, const Text& dir, bool* listed) {
  const Text key = UpperPL(dir);
  int32_t index = -1;
  int err = list.FindRecord([&key](ConstBytes rec) { return UpperPL(FirmDir(rec)) == key; }, &index);
  if (err != dos::kOk) {
    ctx.log.ErrorLine("Błąd odczytu danych z pliku "_cp + list.name() + " (błąd "_cp +
                      IntToText(err) + ")");
    ctx.log.WaitKey();
    return false;
  }
  *listed = index >= 0;
  return true;
}

// The firm's mark goes once the firm is in the list; a mark that stays makes
// the next run take the firm as listed and only remove the mark.
void ClearMark(TransferContext& ctx, const Text& target) {
  if (ClearFirmUnfinished(ctx.fs, target) != dos::kOk) {
    ctx.log.ErrorLine("Błąd usunięcia pliku "_cp + target + kPathSep + kUnfinishedMarkName);
    ctx.log.WaitKey();
  }
}

// Enters the converted firm `rec` into the list. A firm that is not entered
// is said so; its directory keeps the unfinished mark, so the next run
// offers it again.
void EnterFirm(TransferContext& ctx, FirmListFile& list, Bytes rec) {
  const Text target = ctx.run.paths.target_root + FirmDir(rec);
  PassTextsInPlace(rec, kFirmListTexts);
  if (ctx.recorder != nullptr) {
    // How many of the list name this firm before it is entered tells
    // taking the run back which of them is the run's.
    if (ctx.recorder->FirmInserting(list.name(), rec, CountListedFirm(list, rec)) != dos::kOk) {
      ctx.log.ErrorLine("Wpis firmy do listy firm nie trafił do dziennika zmian: cofnięcie go nie usunie"_cp);
    }
  }
  if (!list.Insert(rec)) {
    ctx.log.ErrorLine("Firmy " + FirmName(rec) + " nie wpisano do " + list.name());
    ctx.log.ErrorLine("- zostanie dokończona przy następnym uruchomieniu programu"_cp);
    ctx.log.WaitKey();
    return;
  }
  if (!list.insert_flushed()) {
    ctx.log.ErrorLine("Błąd zapisu na dysk pliku "_cp + list.name());
    ctx.log.WaitKey();
  }
  ClearMark(ctx, target);
}

void ConvertChosenFirms(TransferContext& ctx, FirmTable& table) {
  FirmListFile list(ctx, ctx.run.paths.target_root + ctx.firms.list_name);
  if (!list.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent)) {
    ErrorBox(ctx.ui, BoxText({Centred("Brak dostepu do pliku"), NameLine(list.name())}));
    list.Done();
    return;
  }
  for (int32_t i = 1; i <= table.count(); ++i) {
    FirmEntry* entry = FirmAt(table, i);
    if (entry == nullptr || !entry->selected) continue;
    Bytes rec(entry->record);
    const Text dir = FirmDir(rec);
    ctx.log.Clear(true);
    ctx.log.Line("Kopiowanie  - FIRMA   : " + FirmName(rec));
    ctx.log.Line("              Katalog : " + dir);
    if (entry->unfinished) {
      // A run cut off after the firm was listed left only its mark: the
      // conversion was whole, and converting again would overwrite what
      // has been entered in the new installation since.
      bool listed = false;
      if (!FindListed(ctx, list, dir, &listed)) continue;
      if (listed) {
        ctx.log.Line("Firma jest już w "_cp + list.name());
        ClearMark(ctx, ctx.run.paths.target_root + dir);
        continue;
      }
    }
    if (ctx.recorder != nullptr) ctx.recorder->FirmStarted(rec);
    if (ConvertFirm(ctx, dir, entry->unfinished ? FirmStart::kAgain : FirmStart::kFresh)) {
      EnterFirm(ctx, list, rec);
    }
    if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
  }
  // The list's last changes may not be on the disk when it does not close.
  if (list.state() != SharedFile::kClosed && !list.Close()) {
    ctx.log.ErrorLine("Błąd zamknięcia zbioru "_cp + list.name());
    ctx.log.WaitKey();
  }
  list.Done();
}

}  // namespace

void RunFirmTransfers(TransferContext& ctx) { RunFirmTransfers(ctx, ChooseFirms); }

void RunFirmTransfers(TransferContext& ctx, const FirmChooser& choose) {
  FirmTable table;
  if (choose(ctx, table)) ConvertChosenFirms(ctx, table);
  FreeFirmTable(table);
  ctx.log.Clear(false);
}

}  // namespace qz
