#include "transfer/firm_loop.h"

#include <vector>

#include "copy/copy_support.h"
#include "firms/firm_list.h"
#include "firms/firm_selection.h"
#include "firms/listed_firms.h"
#include "text/cp852.h"
#include "text/record_moves.h"
#include "transfer/convert_firm.h"
#include "transfer/transfer_context.h"
#include "ui/box_text.h"
#include "ui/message_box.h"
#include "ui/run_gate.h"
#include "ui/run_progress.h"

namespace qz {

namespace {

// The texts of a firm list record that go through the text pass.
constexpr FieldMove kFirmListTexts[] = {Pass(firm_list::kNameOff, firm_list::kNameMax),
                                        Pass(firm_list::kInfoOff, firm_list::kInfoMax)};

Text LabelOf(ConstBytes rec) { return FirmLabel(FirmName(rec), FirmDir(rec)); }

// The bytes of the files in a firm's directory of the old installation, for
// the progress; 0 when it cannot be listed.
uint64_t FirmBytes(FileSystem& fs, const Text& dir) {
  std::vector<DirEntry> entries;
  if (fs.Find(dir + kPathSep + "*.*", attr::kOrdinary, &entries) != dos::kOk) return 0;
  uint64_t bytes = 0;
  for (const DirEntry& e : entries) bytes += e.size;
  return bytes;
}

// A firm that was started but is not in the new firm list: its new
// directory keeps what was written so far, and the summary names it.
void LeaveUnfinished(FirmOutcomes& outcomes, const Text& label) {
  outcomes.unfinished.push_back(label);
}

// Every chosen firm from entry `from` on: never started.
void NotReached(FirmTable& table, int32_t from, FirmOutcomes& outcomes) {
  for (int32_t i = from; i <= table.count(); ++i) {
    FirmEntry* entry = FirmAt(table, i);
    if (entry != nullptr && entry->selected) outcomes.not_reached.push_back(LabelOf(entry->record));
  }
}

void ConvertChosenFirms(TransferContext& ctx, FirmTable& table) {
  FirmOutcomes& outcomes = ctx.firms.outcomes;
  std::vector<uint64_t> sizes(static_cast<std::size_t>(table.count()) + 1, 0);
  int chosen = 0;
  uint64_t total = 0;
  for (int32_t i = 1; i <= table.count(); ++i) {
    FirmEntry* entry = FirmAt(table, i);
    if (entry == nullptr) continue;
    if (!entry->selected) {
      outcomes.not_chosen.push_back(LabelOf(entry->record));
      continue;
    }
    ++chosen;
    sizes[static_cast<std::size_t>(i)] =
        FirmBytes(ctx.fs, ctx.run.paths.source_root + FirmDir(entry->record));
    total += sizes[static_cast<std::size_t>(i)];
  }

  FirmListFile list(ctx, ctx.run.paths.target_root + ctx.firms.list_name);
  if (!list.Open(OpenKind::kOpenOrCreate, RetryMode::kSilent)) {
    ErrorBox(ctx.ui, BoxText({Centred("Brak dostepu do pliku"), Centred(list.name())}));
    list.Done();
    NotReached(table, 1, outcomes);
    return;
  }
  CopyEnv& copy = ctx.copy_env;
  RunProgress* progress = copy.gate != nullptr ? &copy.gate->progress() : nullptr;
  if (progress != nullptr) progress->Begin(chosen, total);
  int number = 0;
  for (int32_t i = 1; i <= table.count(); ++i) {
    FirmEntry* entry = FirmAt(table, i);
    if (entry == nullptr || !entry->selected) continue;
    Bytes rec(entry->record);
    const Text dir = FirmDir(rec);
    const Text label = LabelOf(rec);
    try {
      // Between two firms: a stop here leaves no firm in hand.
      copy_detail::BetweenFiles(copy);
    } catch (const RunStopped&) {
      NotReached(table, i, outcomes);
      list.Done();
      throw;
    }
    ++number;
    ctx.log.Clear(true);
    ctx.log.Line("Kopiowanie  - FIRMA   : " + FirmName(rec));
    ctx.log.Line("              Katalog : " + dir);
    outcomes.in_hand = label;
    if (progress != nullptr) {
      progress->BeginFirm(number, sizes[static_cast<std::size_t>(i)], copy.copy.tally.source_bytes);
    }
    if (ctx.recorder != nullptr) ctx.recorder->FirmStarted(rec);
    bool converted = false;
    try {
      converted = ConvertFirm(ctx, dir);
    } catch (const RunStopped&) {
      if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
      LeaveUnfinished(outcomes, label);
      outcomes.in_hand.clear();
      NotReached(table, i + 1, outcomes);
      list.Done();
      throw;
    }
    if (converted) {
      PassTextsInPlace(rec, kFirmListTexts);
      if (ctx.recorder != nullptr) {
        // How many of the list name this firm before it is entered tells
        // taking the run back which of them is the run's.
        if (ctx.recorder->FirmInserting(list.name(), rec, CountListedFirm(list, rec)) != dos::kOk) {
          ctx.log.SetColour(12);
          ctx.log.Line("Wpis firmy do listy firm nie trafił do dziennika zmian: cofnięcie go nie usunie"_cp);
        }
      }
      if (list.Insert(rec)) {
        outcomes.carried.push_back(label);
      } else {
        LeaveUnfinished(outcomes, label);
      }
    } else {
      LeaveUnfinished(outcomes, label);
    }
    if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
    outcomes.in_hand.clear();
    if (progress != nullptr) progress->EndFirm();
  }
  list.Done();
}

}  // namespace

void RunFirmTransfers(TransferContext& ctx) { RunFirmTransfers(ctx, ChooseFirms); }

void RunFirmTransfers(TransferContext& ctx, const FirmChooser& choose) {
  FirmTable table;
  if (choose(ctx, table)) {
    ConvertChosenFirms(ctx, table);
  } else {
    for (int32_t i = 1; i <= table.count(); ++i) {
      if (FirmEntry* entry = FirmAt(table, i)) {
        ctx.firms.outcomes.not_chosen.push_back(LabelOf(entry->record));
      }
    }
  }
  FreeFirmTable(table);
  ctx.log.Clear(false);
}

}  // namespace qz
