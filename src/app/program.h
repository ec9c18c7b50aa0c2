#ifndef QZ_APP_PROGRAM_H_
#define QZ_APP_PROGRAM_H_

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace qz {

struct Context;
class RunKeeper;

/// What the program is asked to do.
enum class RunMode {
  kRun,      ///< the carry-over, reversible
  kPreview,  ///< "/podglad", "--preview": the carry-over rehearsed, nothing changed
  kUndo,     ///< "/cofnij", "--undo": take a run back
};

/// Takes the mode switch out of `args` (after the program's path; "/" or
/// "-" before the Polish word, any letter case) and returns the mode.
RunMode TakeRunMode(std::vector<Text>* args);

/// The stages that other subsystems supply to the program frame.
struct Stages {
  /// The wizard: true when the user started the run, false on a give-up.
  std::function<bool(Context&)> run_wizard;
  /// The office-wide data of the old program directory.
  std::function<void(Context&)> transfer_global_data;
  /// The firms the user picks, one after another.
  std::function<void(Context&)> run_firm_transfers;
};

/// The stages of the finished program.
Stages DefaultStages();

/// The program's header on row 1.
Text ProgramHeader();

/// Start-up, the wizard, the run and the end: returns the process's exit
/// code (that of an `ExitRequest` thrown anywhere below). A test console's
/// `ScriptExhausted` is passed on to the caller. `keeper`, when given, is
/// told of the run's start and end.
int RunProgram(Context& ctx, const Stages& stages, RunKeeper* keeper = nullptr);
/// The program on `platform` in the mode its arguments ask for: the run
/// (reversible) or its preview on a fresh `Context` with `DefaultStages`,
/// or an undo.
int RunProgram(Platform& platform);
/// Start-up, then the pick list of the runs that can be taken back
/// (kept on `real`), then the end.
int RunUndoProgram(Context& ctx, FileSystem& real);

/// Start-up steps 1 to 7: program location, colours, temporary directory,
/// firm list name, console title, usage on "?", list and location files,
/// run-state defaults, the header and its rule.
void StartUp(Context& ctx);

/// The run after the wizard: the run lock of the new installation (another
/// run holding it ends this one with exit code 1 before anything is
/// written; `take_lock` false when the caller holds it already), global
/// data, firms, closing lines.
void RunTransfers(Context& ctx, const Stages& stages, bool take_lock = true);

/// The run on record: the run's place (records folder, run lock) is taken,
/// the transcript starts, `keeper` (when given) starts, the transfers run
/// (and may be stopped between files, which skips the closing lines like a
/// give-up), the summary ends the log and the transcript. Returns the
/// summary's lines.
std::vector<Text> RunOnRecord(Context& ctx, const Stages& stages, RunKeeper* keeper = nullptr);

/// The end of every run: "Nacisnij Enter", a key, a clear screen; the
/// `closing` lines (the summary) are then left on the terminal, below
/// whatever the shell showed before the program.
void EndOfRun(Context& ctx, const std::vector<Text>& closing = {});

}  // namespace qz

#endif  // QZ_APP_PROGRAM_H_
