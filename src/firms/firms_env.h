#ifndef QZ_FIRMS_FIRMS_ENV_H_
#define QZ_FIRMS_FIRMS_ENV_H_

#include "firms/firms_state.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "sharedfile/shared_env.h"
#include "text/text.h"
#include "ui/progress_log.h"
#include "ui/ui.h"

namespace qz {

/// What the firm registry works with: the file system, the progress log,
/// the user interface, the process (switches, environment), its own state,
/// shared file access for the firm lists, and both data directories (read
/// when the firms are detected, after the wizard has set them).
struct FirmsEnv {
  FileSystem& fs;
  ProgressLog& log;
  Ui& ui;
  const ProcessInfo& process;
  FirmsState& firms;
  SharedEnv& shared_env;
  const Text& source_root;
  const Text& target_root;

  operator SharedEnv&() const { return shared_env; }
};

}  // namespace qz

#endif  // QZ_FIRMS_FIRMS_ENV_H_
