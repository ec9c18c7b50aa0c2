#include "app/program.h"

#include "app/usage.h"
#include "firms/firm_list.h"
#include "platform/exit_request.h"
#include "platform/journaling_file_system.h"
#include "platform/preview_file_system.h"
#include "run/context.h"
#include "run/preview_run.h"
#include "run/reversible_run.h"
#include "run/run_place.h"
#include "run/undo_run.h"
#include "text/polish.h"
#include "run/installation_lock.h"
#include "sharedfile/temp_dir.h"
#include "text/cp852.h"
#include "text/format.h"
#include "transfer/firm_loop.h"
#include "transfer/global_data.h"
#include "wizard/choice_labels.h"
#include "wizard/location_file.h"
#include "wizard/wizard.h"

namespace qz {

namespace {

constexpr uint16_t kStartGlobalData = 0x0001;  // "Dane Globalne z"
constexpr uint16_t kStartFirms = 0x0002;       // "Dane pózniej wskazanych firm"

// "X:" at the start of a path: a drive letter and its colon.
bool HasDriveLetter(const Text& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The mode a switch asks for; kRun when it is none.
RunMode ModeOf(TextView arg) {
  if (arg.starts_with("--")) {
    if (arg == "--preview") return RunMode::kPreview;
    if (arg == "--undo") return RunMode::kUndo;
    return RunMode::kRun;
  }
  if (arg.empty() || (arg[0] != '/' && arg[0] != '-')) return RunMode::kRun;
  const Text word = UpperPL(arg.substr(1));
  if (word == "PODGLAD" || word == "PODGLĄD"_cp) return RunMode::kPreview;
  if (word == "COFNIJ") return RunMode::kUndo;
  return RunMode::kRun;
}

// Runs `body` as the program does, turning an `ExitRequest` into the code.
template <typename Body>
int AsProgram(Context& ctx, Body body) {
  try {
    body();
    return 0;
  } catch (const ExitRequest& exit) {
    ctx.progress.End();
    ctx.record.Abort(exit.code);
    ctx.console.screen().SetCursorShape(CursorShape::kSmall);
    ctx.console.Present();
    return exit.code;
  }
}

}  // namespace

RunMode TakeRunMode(std::vector<Text>* args) {
  for (std::size_t i = 1; i < args->size(); ++i) {
    RunMode mode = ModeOf((*args)[i]);
    if (mode != RunMode::kRun) {
      args->erase(args->begin() + static_cast<std::ptrdiff_t>(i));
      return mode;
    }
  }
  return RunMode::kRun;
}

Text ProgramHeader() {
  return " PROGRAM DO PRZEPCHNIĘCIA DANYCH RUR_QZ Z ROKU 2018 NA 2019 "_cp + kProgramVersion;
}

Stages DefaultStages() {
  Stages s;
  s.run_wizard = [](Context& ctx) { return RunWizard(ctx); };
  s.transfer_global_data = [](Context& ctx) { TransferGlobalData(ctx); };
  s.run_firm_transfers = [](Context& ctx) { RunFirmTransfers(ctx); };
  return s;
}

void StartUp(Context& ctx) {
  YearPaths& paths = ctx.run.paths;
  Screen& screen = ctx.console.screen();

  // 1. What other subsystems settle before anything is shown.
  SetProgramLocation(ctx.process.program_path, &paths);
  ctx.ui.LoadColours(paths.program_dir, ctx.log);
  ctx.ui.ReadSoundSwitch();
  FindTempDir(ctx);
  SetFirmListName(ctx);

  // 2. The console's title (the screen is always 80 x 25 in colour).
  screen.SetTitle("qzTarvo - Konwerter 2018-2019"_cp);

  // 3. Help on the command line.
  if (AsksForUsage(ctx.process.Arg(1))) ShowUsage(ctx);

  // 4. Extra firm files.
  ReadExtraFileList(ctx);

  // 5. Default locations.
  paths.source_root = Text(1, kPathSep) + "RUR_2018" + kPathSep;
  paths.target_root = ctx.process.Arg(1);
  if (paths.target_root.empty()) {
    paths.target_root = HasDriveLetter(paths.program_dir) ? paths.program_dir.substr(2)
                                                          : paths.program_dir;
  }

  // 6. Remembered locations override the defaults.
  ReadLocationFile(ctx);

  // 7. The header and its rule.
  screen.SetCursorShape(CursorShape::kHidden);
  ctx.log.SetColour(log_colour::kHighlight);
  ctx.log.Clear(true);
  ctx.log.Line(ProgramHeader());
  ctx.log.SetColour(log_colour::kBright);
  // The rule spans the log's width: column 80 is never written, and a
  // longer text would go on on the next row.
  ctx.log.Line(Text(79, '\xC4'));
  ctx.log.SetColour(log_colour::kNormal);
}

// Puts whatever the run wrote into the new installation on the disk.
void SyncTarget(Context& ctx) {
  const Text& target = ctx.run.paths.target_root;
  int e = ctx.fs.SyncToDisk(target.empty() ? Text(".") : target);
  // A target that does not exist holds nothing of this run.
  if (e == dos::kOk || e == dos::kFileNotFound || e == dos::kPathNotFound) return;
  ctx.log.ErrorLine("Błąd zapisu na dysk: "_cp + target, target);
}

void RunTransfers(Context& ctx, const Stages& stages, bool take_lock) {
  const RunOptions& options = ctx.run.options;
  const bool global = FlagSet(options.start_items, kStartGlobalData) && options.global_items != 0;
  const bool firms = FlagSet(options.start_items, kStartFirms);
  // Held until the transfers end, whichever way they end.
  RunLock lock;
  if (take_lock && (global || firms)) LockInstallation(ctx, lock);
  if (global) stages.transfer_global_data(ctx);
  if (firms) stages.run_firm_transfers(ctx);
  // Whatever the run wrote reaches the disk before it says it has ended.
  if (global || firms) SyncTarget(ctx);
  ctx.log.Line("");
  ctx.log.Line("");
  ctx.log.Line("Koniec pracy kopiera danych RUR_QZ na rok 2019"_cp);
}

std::vector<Text> RunOnRecord(Context& ctx, const Stages& stages, RunKeeper* keeper) {
  // The records folder and the run lock come first: a run that another
  // workstation's run keeps out writes nothing. Both stay for the run.
  FileSystem& records_fs = keeper != nullptr ? keeper->records_fs() : ctx.fs;
  RunPlace place;
  TakeRunPlace(ctx, records_fs, &place);
  ctx.record.Start(records_fs, place, ctx.process, DescribeChoices(ctx.run, ctx.firms.list_name));
  bool stopped = true;
  if (keeper == nullptr || keeper->Start(ctx, place)) {
    ctx.gate.Open();
    try {
      // The run's place holds the installation's lock for the whole run.
      RunTransfers(ctx, stages, false);
      stopped = false;
    } catch (const RunStopped&) {
      // Ends like a give-up: no closing lines, nothing more asked.
    } catch (...) {
      if (keeper != nullptr) keeper->Finish(ctx, false);
      throw;
    }
    ctx.gate.Close();
    if (keeper != nullptr) keeper->Finish(ctx, !stopped);
  }
  ctx.progress.End();
  return ctx.record.Finish(stopped);
}

void EndOfRun(Context& ctx, const std::vector<Text>& closing) {
  ctx.console.screen().SetCursorShape(CursorShape::kSmall);
  ctx.log.SlowPause();
  ctx.log.Write("Nacisnij Enter");
  ctx.log.WaitKey();
  ctx.log.Clear(true);
  // The terminal gives the shell's screen back at the end; what the user
  // was reading stays there.
  for (const Text& line : closing) ctx.console.PrintLine(line);
}

int RunProgram(Context& ctx, const Stages& stages, RunKeeper* keeper) {
  return AsProgram(ctx, [&] {
    StartUp(ctx);
    if (keeper != nullptr) keeper->Announce(ctx);
    std::vector<Text> closing;
    if (stages.run_wizard(ctx)) closing = RunOnRecord(ctx, stages, keeper);
    EndOfRun(ctx, closing);
  });
}

int RunUndoProgram(Context& ctx, FileSystem& real) {
  return AsProgram(ctx, [&] {
    StartUp(ctx);
    ctx.console.screen().SetTitle(UndoTitle());
    ctx.log.SetColour(11);
    ctx.log.Line("COFANIE PRZEBIEGU: wybierz przebieg do cofnięcia"_cp);
    Text& root = ctx.run.paths.target_root;
    if (!root.empty() && !EndsWithPathSep(root)) root += kPathSep;
    RunUndo(ctx, real);
    EndOfRun(ctx);
  });
}

int RunProgram(Platform& platform) {
  ProcessInfo process = platform.process;
  const RunMode mode = TakeRunMode(&process.args);
  if (mode == RunMode::kUndo) {
    Platform undo{platform.fs, platform.console, platform.clock, process};
    Context ctx(undo);
    return RunUndoProgram(ctx, platform.fs);
  }
  if (mode == RunMode::kPreview) {
    PreviewFileSystem fs(platform.fs);
    Platform preview{fs, platform.console, platform.clock, process};
    Context ctx(preview);
    PreviewRun keeper(fs, platform.fs);
    return RunProgram(ctx, DefaultStages(), &keeper);
  }
  JournalingFileSystem fs(platform.fs);
  Platform run{fs, platform.console, platform.clock, process};
  Context ctx(run);
  ReversibleRun keeper(fs, platform.fs);
  return RunProgram(ctx, DefaultStages(), &keeper);
}

}  // namespace qz
