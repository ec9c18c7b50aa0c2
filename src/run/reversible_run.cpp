#include "run/reversible_run.h"

#include "run/context.h"
#include "firms/firm_list.h"
#include "firms/unfinished_firm.h"
#include "run/undo_engine.h"
#include "ui/box_text.h"
#include "text/cp852.h"
#include "ui/message_box.h"

namespace qz {

ReversibleRun::~ReversibleRun() {
  jfs_.End();
  if (ctx_ != nullptr && ctx_->transfer.recorder == this) ctx_->transfer.recorder = nullptr;
}

int ReversibleRun::Open(Context& ctx, const RunPlace& place) {
  folder_ = place.folder;
  if (place.error != dos::kOk) return place.error;
  const Text run_dir = folder_.RunDir();
  if (int e = real_.MakeDir(run_dir.substr(0, run_dir.size() - 1))) return e;
  if (int e = JournalWriter::Open(real_, run_dir + kJournalName, 0, &journal_)) return e;
  JournalEntry head;
  head.kind = JournalKind::kRun;
  head.path = ctx.run.paths.source_root;
  head.path2 = ctx.run.paths.target_root;
  head.data = place.workstation;
  if (int e = journal_->Append(&head, true)) return e;
  jfs_.Exempt(folder_.dir);
  jfs_.RecordOnlyCreation(ctx.run.paths.target_root + ctx.firms.list_name);
  return jfs_.Begin(journal_.get(), run_dir);
}

bool ReversibleRun::Start(Context& ctx, const RunPlace& place) {
  int e = Open(ctx, place);
  if (e == dos::kOk) {
    ctx_ = &ctx;
    ctx.transfer.recorder = this;
    return true;
  }
  journal_.reset();
  Text text = BoxText({Centred("Nie można założyć dziennika zmian"_cp),
                       Centred("w " + folder_.dir + " (błąd "_cp + std::to_string(e) + ")."),
                       Centred("Przebiegu nie będzie można cofnąć."_cp), Centred("Kontynuować ?"_cp)});
  return MessageBoxAt(ctx.ui, text, box::kWarning | box::kYesButton | box::kNoButton) == cmd::kYes;
}

void ReversibleRun::Finish(Context& ctx, bool completed) {
  if (ctx.transfer.recorder == this) ctx.transfer.recorder = nullptr;
  if (!journal_) return;
  if (completed) {
    JournalEntry end;
    end.kind = JournalKind::kEnd;
    journal_->Append(&end, true);
  }
  const int error = jfs_.journal_error();
  jfs_.End();
  journal_->Close();
  journal_.reset();
  if (completed && error != dos::kOk) {
    ctx.log.SetColour(12);
    ctx.log.Line("Dziennik zmian jest niepełny (błąd "_cp + std::to_string(error) +
                 "): cofnięcie przebiegu może nie objąć wszystkiego."_cp);
  }
}

void ReversibleRun::FirmStarted(ConstBytes rec) {
  if (!journal_) return;
  jfs_.Forget();
  // The firm's mark goes once the firm is listed, which may be after the
  // next firms started.
  if (ctx_ != nullptr) jfs_.KeepUntilRemoved(UnfinishedMarkPath(ctx_->run.paths.target_root + FirmDir(rec)));
  JournalEntry e;
  e.kind = JournalKind::kFirm;
  e.path = FirmName(rec);
  e.path2 = FirmDir(rec);
  journal_->Append(&e, false);
}

int ReversibleRun::FirmInserting(const Text& list, ConstBytes rec, int32_t before) {
  if (!journal_) return dos::kOk;
  JournalEntry e;
  e.kind = JournalKind::kFirmInserting;
  e.path = list;
  e.path2 = FirmName(rec);
  e.data.assign(reinterpret_cast<const char*>(rec.data()), rec.size());
  e.number = before;
  // On the disk with everything the firm made before it, before the list
  // has it: the firm waits for the sync of its files, which takes the
  // journal (in the same installation) along.
  int err = journal_->Append(&e, false);
  inserting_ = err == dos::kOk;
  return err;
}

void ReversibleRun::FirmDone() {
  // What a firm that does not enter the list made is on the disk's record
  // before the next one starts; the files of a firm done with are not
  // changed again.
  if (!journal_) return;
  if (!inserting_) jfs_.Sync();
  inserting_ = false;
  jfs_.Forget();
}

}  // namespace qz
