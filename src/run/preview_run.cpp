/*
 * Carries a preview run. Start opens the preview file system's space outside both installations
 * and hooks this object in as the transfer's firm recorder. From then on, FirmStarted settles the
 * part in hand and opens a section for each firm, and FirmInserting only marks that section as
 * listed. Settle turns the space's changes into transcript lines, two summary lines and totals.
 * Finish settles the last part, shows heading, summaries and totals through the log and ends the
 * space; the destructor ends it again and unhooks itself if still hooked.
 */
#include "run/preview_run.h"

#include "run/context.h"
#include "firms/firm_list.h"
#include "platform/path_key.h"
#include "ui/box_text.h"
#include "text/cp852.h"
#include "ui/message_box.h"

namespace qz {

namespace {

// An empty root contains nothing, so an unset root never puts a directory inside an installation.
// The comparison is made on path keys rather than on the raw text.
bool Within(const Text& dir, const Text& root) {
  return !root.empty() && KeyWithin(PathKey(dir), PathKey(root));
}


Text PreviewLine() {
  return "PODGLĄD: przebieg na próbę - żaden plik w instalacjach nie zostanie zmieniony"_cp;
}

}  // namespace

Text PreviewTitle() { return "qzTarvo - Konwerter 2018-2019 - PODGLĄD (bez zmian w danych)"_cp; }

PreviewRun::~PreviewRun() {
  pfs_.End();
  // Unhooks only while this object is still the recorder, so a keeper put there since is left
  // alone.
  if (ctx_ != nullptr && ctx_->transfer.recorder == this) ctx_->transfer.recorder = nullptr;
}

void PreviewRun::Announce(Context& ctx) {
  ctx.console.screen().SetTitle(PreviewTitle());
  ctx.log.SetColour(14);
  ctx.log.Line(PreviewLine());
}

void PreviewRun::Say(Context& ctx, const Text& line, uint8_t colour) {
  // The run's record keeps every line of the log.
  ctx.log.SetColour(colour);
  ctx.log.Line(line);
}

bool PreviewRun::Start(Context& ctx, const RunPlace& place) {
  const YearPaths& paths = ctx.run.paths;
  if (place.error == dos::kOk) pfs_.PassThrough(place.folder.dir);
  // The space must not lie in an installation: then it goes into the
  // run's own folder, which is removed with it.
  Text temp = ctx.shared.temp_dir;
  // An unset temporary directory counts as inside too, so the space then goes straight to the
  // run's folder.
  bool temp_inside = temp.empty() || Within(temp, paths.source_root) || Within(temp, paths.target_root);
  int e = dos::kPathNotFound;
  if (!temp_inside) e = pfs_.Begin(temp);
  // The run's folder is tried when the temporary directory was refused or Begin failed on it, but
  // only if the place was settled; otherwise the box shows `e` (kPathNotFound or the first Begin's
  // error).
  if (e != dos::kOk && place.error == dos::kOk) e = pfs_.Begin(place.folder.dir);
  if (e != dos::kOk) {
    ErrorBox(ctx.ui, BoxText({Centred("Podgląd niemożliwy:"_cp), Centred("nie można założyć katalogu"_cp),
                              Centred("tymczasowego (błąd "_cp + std::to_string(e) + ")")}));
    return false;
  }
  ctx.record.Note("PODGLĄD - przebieg na próbę, bez zmian w danych"_cp);
  // The first section has no firm name: it stands for the office-wide data.
  section_ = PreviewSection{};
  // `ctx_` is set before the hook because FirmStarted does nothing without it.
  ctx_ = &ctx;
  ctx.transfer.recorder = this;
  Say(ctx, PreviewLine(), 14);
  return true;
}

void PreviewRun::Settle(Context& ctx) {
  const YearPaths& paths = ctx.run.paths;
  const Text list = paths.target_root + ctx.firms.list_name;
  std::vector<PreviewChange> changes = pfs_.Settle({list});
  PreviewTally tally;
  std::vector<Text> lines = PreviewSectionLines(section_, changes, PreviewPaths(paths.source_root, paths.target_root),
                                                list, &tally);
  // A firm's section is always reported, even with no changes; the office-wide one only when it
  // changed something.
  if (!section_.firm_name.empty() || !tally.Empty()) {
    for (const Text& line : lines) ctx.record.Note(line);
    for (Text& line : PreviewSummaryLines(section_, tally)) summary_.push_back(std::move(line));
    total_.Add(tally);
  }
  if (keep_everything_) {
    sections_.push_back(section_);
    changes_.insert(changes_.end(), changes.begin(), changes.end());
  }
}

void PreviewRun::Finish(Context& ctx, bool completed) {
  if (ctx.transfer.recorder == this) ctx.transfer.recorder = nullptr;
  // Without a diverting space (Start never got one) there is nothing to report or end.
  if (!pfs_.diverting()) return;
  if (completed) {
    // The last part is settled first so that its counts enter `total_` before the totals are
    // shown.
    Settle(ctx);
    report_.push_back(PreviewReportHeading());
    report_.insert(report_.end(), summary_.begin(), summary_.end());
    for (Text& line : PreviewTotalLines(total_)) report_.push_back(std::move(line));
    // The heading is shown in colour 14 and the rest in 7; Say goes through the log, so the run's
    // record gets these lines too.
    for (std::size_t i = 0; i < report_.size(); ++i) Say(ctx, report_[i], i == 0 ? 14 : 7);
    // The transcript's path is given only when it exists and has had no write error.
    if (const Transcript* t = ctx.record.transcript(); t != nullptr && t->error() == dos::kOk) {
      ctx.log.SetColour(7);
      ctx.log.Line("Raport podglądu, plik po pliku, jest w "_cp + t->path());
    }
  }
  // Taken before End so the failure message can still name the space.
  const Text space = pfs_.space();
  // A failure to remove the space is told only after a completed run; a run cut short stays
  // silent.
  if (int e = pfs_.End(); e != dos::kOk && completed) {
    Say(ctx, "Nie usunięto katalogu tymczasowego podglądu "_cp + space + " (błąd "_cp + std::to_string(e) + ")", 12);
  }
}

void PreviewRun::FirmStarted(ConstBytes rec) {
  if (ctx_ == nullptr) return;
  // Settling here closes the previous section (office-wide or the last firm) before the new firm's
  // opens.
  Settle(*ctx_);
  // Each firm starts on a clear log: the top says again what this is.
  ctx_->log.SetColour(14);
  ctx_->log.Line(PreviewLine());
  section_ = PreviewSection{};
  section_.firm_name = FirmName(rec);
  section_.firm_dir = FirmDir(rec);
}

// Only marks the section as listed and reports success.
int PreviewRun::FirmInserting(const Text&, ConstBytes, int32_t) {
  section_.listed = true;
  return dos::kOk;
}

}  // namespace qz
