/*
 * Binds the platform's parts; log reads options of the already built run.
 */
#include "run/context.h"

namespace qz {

Context::Context(Platform& p)
    : platform(p), fs(p.fs), console(p.console), clock(p.clock), process(p.process),
      log(p.console, p.clock, run.options.slow_mode), ui(p) {}

}  // namespace qz
