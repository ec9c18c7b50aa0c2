#ifndef QZ_PLATFORM_NATIVE_PLATFORM_H_
#define QZ_PLATFORM_NATIVE_PLATFORM_H_

// The backends of the system the program is built for, under one set of
// names for `main` and the tests that need the real thing.

#ifdef _WIN32
#include "platform/windows_clock.h"
#include "platform/windows_console.h"
#include "platform/windows_file_system.h"
#include "platform/windows_process.h"
#else
#include "platform/posix_file_system.h"
#include "platform/posix_process.h"
#include "platform/real_clock.h"
#include "platform/terminal_console.h"
#endif

namespace qz {

#ifdef _WIN32
using NativeClock = WindowsClock;
using NativeConsole = WindowsConsole;
using NativeFileSystem = WindowsFileSystem;
/// What this process was started with (the arguments of `main` are not
/// used: Windows gives them in the ANSI code page).
inline ProcessInfo ReadNativeProcessInfo(int, char**) { return ReadWindowsProcessInfo(); }
#else
using NativeClock = RealClock;
using NativeConsole = TerminalConsole;
using NativeFileSystem = PosixFileSystem;
inline ProcessInfo ReadNativeProcessInfo(int argc, char** argv) { return ReadProcessInfo(argc, argv); }
#endif

}  // namespace qz

#endif  // QZ_PLATFORM_NATIVE_PLATFORM_H_
