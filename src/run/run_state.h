#ifndef QZ_RUN_RUN_STATE_H_
#define QZ_RUN_RUN_STATE_H_

#include "transfer/run_options.h"

namespace qz {

/// The whole run state of the program frame; fixed once the run starts.
/// The transfers and the wizard see it as its `RunSettings`.
struct RunState : RunSettings {};

}  // namespace qz

#endif  // QZ_RUN_RUN_STATE_H_
