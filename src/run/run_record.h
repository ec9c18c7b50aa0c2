#ifndef QZ_RUN_RUN_RECORD_H_
#define QZ_RUN_RUN_RECORD_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "copy/copy_state.h"
#include "firms/firm_outcomes.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "run/run_folder.h"
#include "run/run_place.h"
#include "run/run_summary.h"
#include "run/transcript.h"
#include "ui/run_observer.h"

namespace qz {

class ProgressLog;
class Ui;

/// The version the program shows in its header and its transcripts.
inline constexpr char kProgramVersion[] = "1.05(x86)";

/// The run on record: from its start (after "ZACZNIJ") it keeps the run's
/// transcript in the new installation, receiving every log line whole,
/// every box with its answer and every error; at the end it writes the
/// summary into the log and the transcript. Lines of the transcript that
/// start with "» " are its own notes; every other line is a log line as the
/// program wrote it.
class RunRecord : public RunObserver {
 public:
  RunRecord(Clock& clock, ProgressLog& log, Ui& ui, const FirmOutcomes& firms,
            const CopyTally& files);
  ~RunRecord() override;
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;

  /// The run starts in `place`: creates the transcript there through `fs`
  /// (the file system below any the run writes through), with its heading
  /// (program version, workstation, start time, `choices`), and from then
  /// on observes the log and the boxes. A transcript that cannot be created
  /// (nor a place that could not be had) is said so in the log in the error
  /// colour, and again in the summary; the run goes on without it.
  void Start(FileSystem& fs, const RunPlace& place, const ProcessInfo& process,
             const std::vector<Text>& choices);
  /// A note of the transcript's own, not shown on the screen.
  void Note(TextView text);
  /// The run ends (`stopped`: on the user's request): the summary goes into
  /// the log (and so into the transcript), the transcript adds the names
  /// and errors behind the counts and the end time, and is closed. Returns
  /// the summary's lines, to be left on the terminal after the program.
  std::vector<Text> Finish(bool stopped);
  /// The process ends early with `exit_code`: the transcript says so and
  /// is closed.
  void Abort(int exit_code);

  bool started() const { return started_; }
  const RunFolder& folder() const { return folder_; }
  const std::vector<RunError>& errors() const { return errors_; }
  /// The transcript (null when it could not be created or is closed).
  const Transcript* transcript() const { return transcript_.get(); }

  // RunObserver
  void LogText(TextView text) override;
  void LogLineEnd() override;
  void BeforeWait() override;
  void Box(TextView title, TextView text, TextView answer) override;
  void Error(TextView message, TextView file) override;

 private:
  void Attach(bool on);
  void WriteNote(TextView text);
  Text TimeText() const;
  void Close();

  Clock& clock_;
  ProgressLog& log_;
  Ui& ui_;
  const FirmOutcomes& firms_;
  const CopyTally& files_;
  RunFolder folder_;
  std::unique_ptr<Transcript> transcript_;
  int create_error_ = 0;
  bool started_ = false;
  uint64_t start_ms_ = 0;
  std::vector<RunError> errors_;
  std::vector<Text> held_notes_;  // notes that came in the middle of a log line
};

}  // namespace qz

#endif  // QZ_RUN_RUN_RECORD_H_
