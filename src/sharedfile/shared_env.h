#ifndef QZ_SHAREDFILE_SHARED_ENV_H_
#define QZ_SHAREDFILE_SHARED_ENV_H_

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process_info.h"
#include "sharedfile/shared_state.h"
#include "ui/ui.h"

namespace qz {

/// What shared file access works with: the file system, the clock it waits
/// on, the user interface of its questions, the process (environment) and
/// its own state. The run's `Context` holds one.
struct SharedEnv {
  FileSystem& fs;
  Clock& clock;
  Ui& ui;
  const ProcessInfo& process;
  SharedFileState& shared;
};

}  // namespace qz

#endif  // QZ_SHAREDFILE_SHARED_ENV_H_
