#ifndef QZ_COPY_COPY_ENV_H_
#define QZ_COPY_COPY_ENV_H_

#include "copy/copy_state.h"
#include "platform/file_system.h"
#include "ui/progress_log.h"
#include "ui/run_gate.h"

namespace qz {

/// What the copy engine works with: the file system, the progress log its
/// lines and questions go to, its sticky answers and tally, and the run's
/// gate between files (none: the copies cannot be stopped). The run's
/// `Context` holds one.
struct CopyEnv {
  FileSystem& fs;
  ProgressLog& log;
  CopyState& copy;
  RunGate* gate = nullptr;
};

}  // namespace qz

#endif  // QZ_COPY_COPY_ENV_H_
