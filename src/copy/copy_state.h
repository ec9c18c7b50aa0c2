#ifndef QZ_COPY_COPY_STATE_H_
#define QZ_COPY_COPY_STATE_H_

#include <cstdint>

namespace qz {

/// What the copy engine did in this run, for the summary and the progress.
/// A target is counted once per copy that wrote it: as copied (unchanged
/// records or bytes), converted (records rebuilt) or appended (records
/// added to an existing target); an existing target with data is counted
/// as kept or overwritten as well, whether asked or by an answer in force.
struct CopyTally {
  int32_t copied = 0;
  int32_t converted = 0;
  int32_t appended = 0;
  int32_t kept = 0;
  int32_t overwritten = 0;
  /// Bytes of the sources that were copied or passed over, so far.
  uint64_t source_bytes = 0;
};

/// Run state of the copy engine, owned by the run's `Context`.
struct CopyState {
  /// `OverwriteAnswer`: 0 ask for each target, -1 overwrite all following
  /// targets, +1 keep all following targets. Sticky for the whole run.
  int32_t overwrite_answer = 0;
  CopyTally tally;
  /// Set while a firm that an earlier run began and did not finish is
  /// converted again: its targets hold what that run wrote, so they are
  /// replaced without the overwrite question and never appended to.
  bool replace_targets = false;
};

}  // namespace qz

#endif  // QZ_COPY_COPY_STATE_H_
