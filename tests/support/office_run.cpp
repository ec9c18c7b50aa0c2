/*
 * Runs the whole program in this process on the real disk, with a headless console fed a fixed key
 * script. It then reports the exit code, any leftover keys or exception message, and the final
 * screen as text.
 */
#include "support/office_run.h"

#include <exception>

#include "app/program.h"
#include "platform/native_platform.h"
#include "support/no_sync_file_system.h"
#include "support/headless_console.h"
#include "text/cp852.h"

namespace qz::fixture {

namespace {

std::string WithSeparator(const std::string& dir) {
  // Adds a trailing "/" unless one is present, so "/tmp/old" becomes "/tmp/old/" and an empty
  // string becomes "/".
  return !dir.empty() && dir.back() == '/' ? dir : dir + "/";
}

// A key script text: quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

OfficeKeys OfficeKeyScript(const std::string& old_root) {
  OfficeKeys keys;
  keys.wizard = "Ctrl+Y " + Quoted(WithSeparator(old_root)) + " PgDn PgDn PgDn F5";
  keys.firm_list = "F5";
  keys.last_key = "Enter";
  return keys;
}

OfficeRun RunOfficeHeadless(const std::string& old_root, const std::string& new_root,
                            const std::string& program_dir, bool sync_to_disk) {
  NativeFileSystem real_fs;
  NoSyncFileSystem no_sync(real_fs);
  // The cast gives both branches of the conditional the same type.
  FileSystem& fs = sync_to_disk ? static_cast<FileSystem&>(real_fs) : no_sync;
  NativeClock clock;
  HeadlessConsole console;
  ProcessInfo process;
  process.program_path = Utf8ToCp852(WithSeparator(program_dir) + "qz18-19");
  process.args = {process.program_path, Utf8ToCp852(WithSeparator(new_root))};
  Platform platform{fs, console, clock, process};
  console.Type(OfficeKeyScript(old_root).Whole());

  OfficeRun run;
  try {
    run.exit_code = RunProgram(platform);
    run.keys_left = console.pending();
    // A run counts as finished only if the program returned and consumed every scripted key.
    run.finished = run.keys_left == 0;
    if (!run.finished) run.error = "the program ended with keys left over";
  } catch (const std::exception& e) {
    // A thrown exception leaves `exit_code` at -1 and `finished` false, and the screen below is
    // still captured.
    run.error = e.what();
  }
  for (int row = 1; row <= 25; ++row) run.screen += console.screen().RowUtf8(row) + "\n";
  return run;
}

}  // namespace qz::fixture
