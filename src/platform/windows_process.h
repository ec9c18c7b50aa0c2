#ifndef QZ_PLATFORM_WINDOWS_PROCESS_H_
#define QZ_PLATFORM_WINDOWS_PROCESS_H_

#include "platform/process_info.h"

namespace qz {

/// What this process was started with, from the wide (UTF-16) command line
/// and environment (the narrow ones are in the ANSI code page) converted to
/// CP852: the arguments, the program file's full path from the system (its
/// 8.3 form when the long one has characters CP852 lacks) and the
/// environment, whose names ignore letter case.
ProcessInfo ReadWindowsProcessInfo();

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_PROCESS_H_
