#ifndef QZ_TRANSFER_FIRM_RECORDER_H_
#define QZ_TRANSFER_FIRM_RECORDER_H_

#include <cstdint>

#include "text/record_fields.h"
#include "text/text.h"

namespace qz {

/// What the firm loop tells whoever keeps the run's record of changes:
/// the journal of a reversible run, the report of a preview.
class FirmRecorder {
 public:
  virtual ~FirmRecorder() = default;
  /// The conversion of the firm of firm list record `rec` starts.
  virtual void FirmStarted(ConstBytes rec) = 0;
  /// The firm `rec` is about to be entered into the firm list `list`,
  /// which holds `before` records naming the same firm (-1: unknown).
  /// 0, or the error that kept it from being recorded.
  virtual int FirmInserting(const Text& list, ConstBytes rec, int32_t before) = 0;
  /// The firm is done with, entered or not.
  virtual void FirmDone() = 0;
};

}  // namespace qz

#endif  // QZ_TRANSFER_FIRM_RECORDER_H_
