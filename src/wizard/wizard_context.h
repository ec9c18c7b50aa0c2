#ifndef QZ_WIZARD_WIZARD_CONTEXT_H_
#define QZ_WIZARD_WIZARD_CONTEXT_H_

#include "firms/firms_state.h"
#include "platform/file_system.h"
#include "transfer/run_options.h"
#include "ui/progress_log.h"
#include "ui/ui.h"

namespace qz {

/// What the wizard and the location files work with: the file system, the
/// user interface, the progress log, the run's settings it fills in and the
/// firm list name it shows. The run's `Context` owns everything it refers to.
struct WizardContext {
  FileSystem& fs;
  Ui& ui;
  ProgressLog& log;
  RunSettings& run;
  FirmsState& firms;
};

}  // namespace qz

#endif  // QZ_WIZARD_WIZARD_CONTEXT_H_
