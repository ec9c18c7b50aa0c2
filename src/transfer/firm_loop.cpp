#include "transfer/firm_loop.h"

#include <vector>

#include "copy/copy_support.h"
#include "firms/firm_list.h"
#include "firms/firm_selection.h"
#include "firms/listed_firms.h"
#include "firms/unfinished_firm.h"
#include "text/cp852.h"
#include "text/format.h"
#include "text/polish.h"
#include "text/record_moves.h"
#include "transfer/convert_firm.h"
#include "transfer/firm_batch.h"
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

// Every chosen firm from entry `from` on: never started.
void NotReached(FirmTable& table, int32_t from, FirmOutcomes& outcomes) {
  for (int32_t i = from; i <= table.count(); ++i) {
    FirmEntry* entry = FirmAt(table, i);
    if (entry != nullptr && entry->selected) outcomes.not_reached.push_back(LabelOf(entry->record));
  }
}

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

// The converted firm `rec` is to enter the list: its texts are passed and
// the run's journal told (the entry reaches the disk with the firm's files).
void RecordFirm(TransferContext& ctx, FirmListFile& list, const FirmBatch& batch, Bytes rec) {
  PassTextsInPlace(rec, kFirmListTexts);
  if (ctx.recorder != nullptr) {
    // How many of the list name this firm before it is entered tells
    // taking the run back which of them is the run's; the firms waiting
    // in the batch ahead of it are entered first.
    int32_t before = CountListedFirm(list, rec);
    if (before >= 0) before += batch.Waiting(rec, SameListedFirm);
    if (ctx.recorder->FirmInserting(list.name(), rec, before) != dos::kOk) {
      ctx.log.ErrorLine("Wpis firmy do listy firm nie trafił do dziennika zmian: cofnięcie go nie usunie"_cp);
    }
  }
}

// Enters the converted firm `rec`, its files on the disk, into the list;
// false when it is not entered, which is said: its directory keeps the
// unfinished mark, so the next run offers it again.
bool EnterFirm(TransferContext& ctx, FirmListFile& list, Bytes rec) {
  const Text target = ctx.run.paths.target_root + FirmDir(rec);
  if (!list.Insert(rec)) {
    ctx.log.ErrorLine("Firmy " + FirmName(rec) + " nie wpisano do " + list.name());
    ctx.log.ErrorLine("- zostanie dokończona przy następnym uruchomieniu programu"_cp);
    ctx.log.WaitKey();
    return false;
  }
  if (!list.insert_flushed()) {
    ctx.log.ErrorLine("Błąd zapisu na dysk pliku "_cp + list.name());
    ctx.log.WaitKey();
  }
  ClearMark(ctx, target);
  return true;
}

// Enters the firms of `batch` whose files are on the disk, waiting for the
// disk when `wait`; a firm whose files could not be put there stays out,
// marked unfinished.
void SettleBatch(TransferContext& ctx, FirmListFile& list, FirmBatch& batch, bool wait = true) {
  FirmOutcomes& outcomes = ctx.firms.outcomes;
  auto enter = [&](FirmBatch::Firm& f) {
    bool entered = EnterFirm(ctx, list, Bytes(f.record));
    (entered ? outcomes.carried : outcomes.unfinished).push_back(f.label);
  };
  auto left_out = [&](FirmBatch::Firm& f) {
    ctx.log.ErrorLine("Błąd zapisu na dysk danych firmy "_cp + f.target_dir, f.target_dir);
    outcomes.unfinished.push_back(f.label);
  };
  bool synced = wait ? batch.Settle(enter, left_out) : batch.Poll(enter, left_out);
  if (!synced) ctx.log.WaitKey();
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
    ErrorBox(ctx.ui, BoxText({Centred("Brak dostepu do pliku"), NameLine(list.name())}));
    list.Done();
    NotReached(table, 1, outcomes);
    return;
  }
  CopyEnv& copy = ctx.copy_env;
  RunProgress* progress = copy.gate != nullptr ? &copy.gate->progress() : nullptr;
  if (progress != nullptr) progress->Begin(chosen, total);
  FirmBatch batch(ctx.fs, ctx.clock, ctx.run.paths.target_root);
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
      SettleBatch(ctx, list, batch);
      list.Done();
      throw;
    }
    ++number;
    ctx.log.Clear(true);
    ctx.log.Line("Kopiowanie  - FIRMA   : " + FirmName(rec));
    ctx.log.Line("              Katalog : " + dir);
    if (progress != nullptr) {
      progress->BeginFirm(number, sizes[static_cast<std::size_t>(i)], copy.copy.tally.source_bytes);
    }
    if (entry->unfinished) {
      // A run cut off after the firm was listed left only its mark: the
      // conversion was whole, and converting again would overwrite what
      // has been entered in the new installation since.
      bool listed = false;
      if (!FindListed(ctx, list, dir, &listed)) {
        outcomes.unfinished.push_back(label);
        continue;
      }
      if (listed) {
        ctx.log.Line("Firma jest już w "_cp + list.name());
        ClearMark(ctx, ctx.run.paths.target_root + dir);
        outcomes.already_present.push_back(label);
        if (progress != nullptr) progress->EndFirm();
        continue;
      }
    }
    outcomes.in_hand = label;
    if (ctx.recorder != nullptr) ctx.recorder->FirmStarted(rec);
    bool converted = false;
    try {
      converted = ConvertFirm(ctx, dir, entry->unfinished ? FirmStart::kAgain : FirmStart::kFresh).carried;
      if (converted) {
        RecordFirm(ctx, list, batch, rec);
        batch.Add(rec, label, ctx.run.paths.target_root + dir);
      }
    } catch (const RunStopped&) {
      // Stopped between two files: the firm stays out of the list, its
      // directory marked unfinished, so that the next run finishes it. The
      // firms converted before it are entered.
      if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
      outcomes.unfinished.push_back(label);
      outcomes.in_hand.clear();
      NotReached(table, i + 1, outcomes);
      SettleBatch(ctx, list, batch);
      list.Done();
      throw;
    }
    if (ctx.recorder != nullptr) ctx.recorder->FirmDone();
    if (!converted) outcomes.unfinished.push_back(label);
    outcomes.in_hand.clear();
    if (progress != nullptr) progress->EndFirm();
    SettleBatch(ctx, list, batch,
                ctx.recorder != nullptr && ctx.recorder->EntersEachFirmAtOnce());
  }
  SettleBatch(ctx, list, batch);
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
