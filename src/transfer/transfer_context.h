#ifndef QZ_TRANSFER_TRANSFER_CONTEXT_H_
#define QZ_TRANSFER_TRANSFER_CONTEXT_H_

#include "copy/copy_env.h"
#include "firmdesc/firm_description.h"
#include "firms/firms_env.h"
#include "firms/firms_state.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "sharedfile/shared_env.h"
#include "transfer/firm_recorder.h"
#include "transfer/firm_state.h"
#include "transfer/run_options.h"
#include "ui/progress_log.h"
#include "ui/ui.h"

namespace qz {

struct StaffState;

/// What the transfers work with: the platform parts they use, the run's
/// settings, the per-firm and staff state, and the slices of the layers
/// below, to which it converts where a transfer calls into them. The run's
/// `Context` owns everything it refers to. The staff state is only declared
/// here: what uses it includes "transfer/staff_state.h".
struct TransferContext {
  FileSystem& fs;
  ProgressLog& log;
  Ui& ui;
  Clock& clock;
  RunSettings& run;
  FirmState& firm;
  StaffState& staff;
  FirmsState& firms;

  CopyEnv& copy_env;
  SharedEnv& shared_env;
  FirmsEnv& firms_env;
  DescriptionEnv& description_env;
  /// Told of each firm the loop converts and enters; none by default.
  FirmRecorder* recorder = nullptr;

  operator CopyEnv&() const { return copy_env; }
  operator SharedEnv&() const { return shared_env; }
  operator FirmsEnv&() const { return firms_env; }
  operator DescriptionEnv&() const { return description_env; }
};

}  // namespace qz

#endif  // QZ_TRANSFER_TRANSFER_CONTEXT_H_
