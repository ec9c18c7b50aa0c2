// The process entry: builds the real platform (file system, clock, process
// information and the console) and runs the program on it. The console is
// given back as it was on every way out.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/usage.h"
#include "platform/heap_tuning.h"
#include "platform/native_platform.h"
#include "text/cp852.h"

int main(int argc, char** argv) {
  qz::KeepFreedHeapMemory();
  qz::NativeClock clock;
  qz::NativeFileSystem fs;
  qz::ProcessInfo process = qz::ReadNativeProcessInfo(argc, argv);

  std::string error;
  std::unique_ptr<qz::NativeConsole> console = qz::NativeConsole::Open(clock, &error);
  if (!console) {
    // Help is given without a terminal as well (piped, redirected).
    if (qz::AsksForUsage(process.Arg(1))) {
      for (const qz::Text& line : qz::UsageText()) {
        std::printf("%s\n", qz::Cp852ToUtf8(line).c_str());
      }
      return 0;
    }
    std::fprintf(stderr, "qz18-19: %s\n", error.c_str());
    return 1;
  }

  qz::Platform platform{fs, *console, clock, process};
  int code = 1;
  try {
    code = qz::RunProgram(platform);
  } catch (const std::exception& e) {
    console->Restore();
    std::fprintf(stderr, "qz18-19: %s\n", e.what());
    return 1;
  }
  console->Restore();
  return code;
}
