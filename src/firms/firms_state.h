#ifndef QZ_FIRMS_FIRMS_STATE_H_
#define QZ_FIRMS_FIRMS_STATE_H_

#include "firms/firm_outcomes.h"
#include "text/text.h"

namespace qz {

/// Run state of the firm registry, owned by the run's `Context`.
struct FirmsState {
  /// `FirmListName`: the firm list file name in both installations (at
  /// most 12 characters); set at start by `SetFirmListName`.
  Text list_name = "SPISFIRM.DAT";
  /// What became of each firm of the old list in this run.
  FirmOutcomes outcomes;
};

}  // namespace qz

#endif  // QZ_FIRMS_FIRMS_STATE_H_
