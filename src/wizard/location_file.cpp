#include "wizard/location_file.h"

#include <memory>

#include "copy/text_file.h"
#include "platform/exit_request.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "ui/box_text.h"
#include "ui/message_box.h"
#include "wizard/wizard_context.h"

namespace qz {

namespace {

// Lines of the location file are read whole: a remembered directory is
// never cut (this bound only keeps a damaged file from filling memory).
constexpr std::size_t kLocationLineMax = 64 * 1024;

}  // namespace

void SetProgramLocation(const Text& program_path, YearPaths* paths) {
  // Only a "." within the file name starts an extension: a program without
  // one, in a directory whose name holds a dot, keeps its whole name.
  std::size_t sep = LastPathSep(program_path);
  std::size_t name_start = sep == Text::npos ? 0 : sep + 1;
  std::size_t dot = program_path.rfind('.');
  paths->program_base =
      dot != Text::npos && dot >= name_start ? program_path.substr(0, dot) : program_path;
  paths->program_dir = sep == Text::npos ? Text() : program_path.substr(0, sep + 1);
}

Text ExtraFileListName(const YearPaths& paths) { return paths.program_base + ".LST"; }

Text LocationFileName(const YearPaths& paths) { return paths.program_base + ".PTH"; }

void ReadExtraFileList(WizardContext& ctx) {
  const Text name = ExtraFileListName(ctx.run.paths);
  std::unique_ptr<TextReader> reader;
  int err = TextReader::Open(ctx.fs, name, &reader);
  if (IsNotFound(err)) return;
  if (err == dos::kOk) {
    Text line;
    // A read error repeats on every later call, so it ends the loop too.
    while ((err = reader->ReadLine(&line)) == dos::kOk) {
      // Kept whole: a longer name is refused when the firms are carried, so
      // that a cut name never copies another file.
      ctx.run.extra_files.push_back(line);
    }
    reader->Close();
    if (err == dos::kHandleEof) return;
  }
  // A list that is there but cannot be read would leave its files behind
  // in silence: nothing has been written yet, so the run ends here.
  ErrorBox(ctx.ui, BoxText({Centred("Błąd odczytu pliku"_cp), NameLine(name)}));
  throw ExitRequest{1};
}

void ReadLocationFile(WizardContext& ctx) {
  std::unique_ptr<TextReader> reader;
  if (TextReader::Open(ctx.fs, LocationFileName(ctx.run.paths), &reader) != dos::kOk) return;
  const TextView kSourceKey = "RUR_2018=";
  const TextView kTargetKey = "RUR_2019=";
  Text line;
  while (reader->ReadLine(&line, kLocationLineMax) == dos::kOk) {
    if (line.starts_with(kSourceKey)) {
      ctx.run.paths.source_root = line.substr(kSourceKey.size()) + kPathSep;
    } else if (line.starts_with(kTargetKey)) {
      ctx.run.paths.target_root = line.substr(kTargetKey.size()) + kPathSep;
    }
  }
  reader->Close();
}

int WriteLocationFile(WizardContext& ctx) {
  auto without_last = [](const Text& dir) { return dir.empty() ? dir : dir.substr(0, dir.size() - 1); };
  std::unique_ptr<TextWriter> writer;
  int rc = TextWriter::Create(ctx.fs, LocationFileName(ctx.run.paths), &writer);
  if (rc != dos::kOk) return rc;
  rc = writer->WriteLine("[PATHS]");
  if (rc == dos::kOk) rc = writer->WriteLine("RUR_2018=" + without_last(ctx.run.paths.source_root));
  if (rc == dos::kOk) rc = writer->WriteLine("RUR_2019=" + without_last(ctx.run.paths.target_root));
  int close_rc = writer->Close();
  return rc != dos::kOk ? rc : close_rc;
}

}  // namespace qz
