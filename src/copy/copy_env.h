#ifndef QZ_COPY_COPY_ENV_H_
#define QZ_COPY_COPY_ENV_H_

#include "copy/copy_state.h"
#include "platform/file_system.h"
#include "ui/progress_log.h"

namespace qz {

/// What the copy engine works with: the file system, the progress log its
/// lines and questions go to, and its sticky answers. The run's `Context`
/// holds one.
struct CopyEnv {
  FileSystem& fs;
  ProgressLog& log;
  CopyState& copy;
};

}  // namespace qz

#endif  // QZ_COPY_COPY_ENV_H_
