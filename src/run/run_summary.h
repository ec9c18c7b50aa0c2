#ifndef QZ_RUN_RUN_SUMMARY_H_
#define QZ_RUN_RUN_SUMMARY_H_

#include <cstdint>
#include <vector>

#include "copy/copy_state.h"
#include "firms/firm_outcomes.h"
#include "text/text.h"

namespace qz {

/// An error as the summary lists it: the firm in hand ("" for the office-
/// wide data), the file concerned ("" when none was named) and the message.
struct RunError {
  Text firm;
  Text file;
  Text message;
};

/// Everything the summary reports.
struct RunFacts {
  const FirmOutcomes& firms;
  const CopyTally& files;
  const std::vector<RunError>& errors;
  uint64_t elapsed_ms = 0;
  bool stopped = false;
  /// Where the transcript is, or why there is none.
  Text transcript;
  /// False when the transcript is missing or incomplete.
  bool transcript_whole = true;
};

/// One line of the summary in the log, with its colour.
struct SummaryLine {
  uint8_t colour = 7;
  Text text;
};

/// The summary the log shows at the end of a run: counts only.
std::vector<SummaryLine> SummaryLines(const RunFacts& facts);
/// What the transcript adds to it: the firms of each count by name, and
/// every error with its firm and file.
std::vector<Text> SummaryDetails(const RunFacts& facts);
/// "H:MM:SS".
Text ElapsedText(uint64_t ms);
/// The firms with at least one error, in the order of their first error.
std::vector<Text> FirmsWithErrors(const std::vector<RunError>& errors);

}  // namespace qz

#endif  // QZ_RUN_RUN_SUMMARY_H_
