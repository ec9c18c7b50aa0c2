#include "transfer/firm_loop.h"

#include "firms/firm_list.h"
#include "firms/firm_selection.h"
#include "firms/listed_firms.h"
#include "text/cp852.h"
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

void ConvertChosenFirms(TransferContext& ctx, FirmTable& table) {
  FirmListFile list(ctx, ctx.run.paths.target_root + ctx.firms.list_name);
  if (!list.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent)) {
    ErrorBox(ctx.ui, BoxText({Centred("Brak dostepu do pliku"), Centred(list.name())}));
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
    if (ctx.recorder != nullptr) ctx.recorder->FirmStarted(rec);
    if (!ConvertFirm(ctx, dir)) {
      if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
      continue;
    }
    PassTextsInPlace(rec, kFirmListTexts);
    if (ctx.recorder != nullptr) {
      // How many of the list name this firm before it is entered tells
      // taking the run back which of them is the run's.
      if (ctx.recorder->FirmInserting(list.name(), rec, CountListedFirm(list, rec)) != dos::kOk) {
        ctx.log.SetColour(12);
        ctx.log.Line("Wpis firmy do listy firm nie trafił do dziennika zmian: cofnięcie go nie usunie"_cp);
      }
    }
    list.Insert(rec);
    if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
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
