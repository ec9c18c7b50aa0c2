#ifndef QZ_RUN_PREVIEW_RUN_H_
#define QZ_RUN_PREVIEW_RUN_H_

#include <memory>
#include <vector>

#include "platform/preview_file_system.h"
#include "run/preview_report.h"
#include "run/run_keeper.h"
#include "run/run_place.h"
#include "transfer/firm_recorder.h"

namespace qz {

/// A rehearsal of the run: from its start every change goes into the
/// space of `preview_fs` (in the temporary directory, or in the run's
/// folder when that lies in an installation), so the run behaves as it
/// would for real while neither installation changes. The title and the
/// top of the log say so; at the end the log and the run's transcript (in
/// the records folder, written through `real`) get the report of what a
/// real run would do, and the space is removed.
class PreviewRun : public RunKeeper, public FirmRecorder {
 public:
  PreviewRun(PreviewFileSystem& preview_fs, FileSystem& real) : pfs_(preview_fs), real_(real) {}
  ~PreviewRun() override;

  void Announce(Context& ctx) override;
  bool Start(Context& ctx, const RunPlace& place) override;
  void Finish(Context& ctx, bool completed) override;
  FileSystem& records_fs() override { return real_; }

  void FirmStarted(ConstBytes rec) override;
  int FirmInserting(const Text& list, ConstBytes rec, int32_t before) override;
  void FirmDone() override {}

  /// Keeps every change and section (for a test; a run keeps one firm's).
  void KeepEverything() { keep_everything_ = true; }
  const std::vector<PreviewChange>& changes() const { return changes_; }
  const std::vector<PreviewSection>& sections() const { return sections_; }
  /// The report's lines on the screen (after `Finish`).
  const std::vector<Text>& report() const { return report_; }

 private:
  void Say(Context& ctx, const Text& line, uint8_t colour);
  /// Hands the part of the run done with over to the transcript and the
  /// summary, and lets the space forget it.
  void Settle(Context& ctx);

  PreviewFileSystem& pfs_;
  FileSystem& real_;
  PreviewSection section_;  ///< the part of the run in hand
  bool keep_everything_ = false;
  std::vector<PreviewSection> sections_;
  std::vector<PreviewChange> changes_;
  std::vector<Text> summary_;  ///< two lines a part, for the screen
  PreviewTally total_;
  std::vector<Text> report_;
  Context* ctx_ = nullptr;
};

/// The window title of a preview.
Text PreviewTitle();

}  // namespace qz

#endif  // QZ_RUN_PREVIEW_RUN_H_
