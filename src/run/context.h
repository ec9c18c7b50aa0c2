#ifndef QZ_RUN_CONTEXT_H_
#define QZ_RUN_CONTEXT_H_

#include "copy/copy_env.h"
#include "copy/copy_state.h"
#include "firmdesc/firm_description.h"
#include "firms/firms_env.h"
#include "firms/firms_state.h"
#include "platform/platform.h"
#include "run/run_record.h"
#include "run/run_state.h"
#include "sharedfile/shared_env.h"
#include "sharedfile/shared_state.h"
#include "transfer/firm_state.h"
#include "transfer/staff_state.h"
#include "transfer/transfer_context.h"
#include "ui/progress_log.h"
#include "ui/run_gate.h"
#include "ui/run_progress.h"
#include "ui/ui.h"
#include "wizard/wizard_context.h"

namespace qz {

/// Everything one run of the program owns: the platform it runs on, the run
/// state, the progress log, the user interface and the state each subsystem
/// keeps between calls (sticky answers, per-firm state, person list, ...).
/// Built by `RunProgram` (or a test) and passed by reference; nothing of it
/// is global, so every run and every test starts clean.
///
/// Each layer below takes only its slice (`CopyEnv`, `SharedEnv`,
/// `FirmsEnv`, `DescriptionEnv`, `TransferContext`, `WizardContext`); the
/// context builds them once over its own members and converts to each, so
/// that a caller at the top hands a function the slice it takes.
struct Context {
  explicit Context(Platform& p);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Platform& platform;
  FileSystem& fs;
  Console& console;
  Clock& clock;
  const ProcessInfo& process;

  RunState run;
  ProgressLog log;
  Ui ui;
  CopyState copy;
  FirmState firm;
  StaffState staff;
  SharedFileState shared;
  FirmsState firms;
  /// The run's progress, the gate between its files, and its record.
  RunProgress progress{ui};
  RunGate gate{ui, progress};
  RunRecord record{clock, log, ui, firms.outcomes, copy.tally};

  SharedEnv shared_env{fs, clock, ui, process, shared};
  CopyEnv copy_env{fs, log, copy, &gate};
  FirmsEnv firms_env{fs,         log, ui, process, firms, shared_env, run.paths.source_root,
                     run.paths.target_root};
  DescriptionEnv description_env{fs, ui, log};
  TransferContext transfer{fs,    log,   ui,       clock,      run,       firm,
                           staff, firms, copy_env, shared_env, firms_env, description_env};
  WizardContext wizard{fs, ui, log, run, firms};

  operator SharedEnv&() { return shared_env; }
  operator CopyEnv&() { return copy_env; }
  operator FirmsEnv&() { return firms_env; }
  operator DescriptionEnv&() { return description_env; }
  operator TransferContext&() { return transfer; }
  operator WizardContext&() { return wizard; }
};

}  // namespace qz

#endif  // QZ_RUN_CONTEXT_H_
