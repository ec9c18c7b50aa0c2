#include "firms/detect_firms.h"

#include <map>
#include <memory>

#include "copy/checked_search.h"
#include "firms/firms_env.h"
#include "firms/unfinished_firm.h"
#include "platform/exit_request.h"
#include "platform/file_queries.h"
#include "sharedfile/file_mode.h"
#include "sharedfile/wait_for_file.h"
#include "text/cp852.h"
#include "text/polish.h"
#include "ui/box_text.h"
#include "ui/message_box.h"

namespace qz {

namespace {

/// Exit code of a run that cannot go on because its input is unusable.
constexpr int kFatalExit = 1;

/// Where a firm of the old list stands.
enum class FirmPlace { kNew, kUnfinished, kSkipped };

// The checks of one firm's directories: new to the new installation, begun
// there by a run that was cut off, or left out (with its line logged).
// Whether `path` is a directory; false after showing a search that failed.
bool DirChecked(FirmsEnv& ctx, const Text& path, bool* exists) {
  int err = FindDir(ctx.fs, path, exists);
  if (err != dos::kOk) ReportSearchFailure(ctx.log, path, err);
  return err == dos::kOk;
}

FirmPlace PlaceFirm(FirmsEnv& ctx, const Text& dir, const Text& name, bool* repair) {
  bool unfinished = false;
  bool in_target = false;
  if (!DirChecked(ctx, ctx.target_root + dir, &in_target)) return FirmPlace::kSkipped;
  if (in_target) {
    int err = IsFirmUnfinished(ctx.fs, ctx.target_root + dir, &unfinished);
    if (err != dos::kOk) {
      ReportSearchFailure(ctx.log, ctx.target_root + dir + kPathSep + kUnfinishedMarkName, err);
      return FirmPlace::kSkipped;
    }
    if (!unfinished) {
      ctx.log.Line("Odnaleziono katalog docelowy " + dir + " dla firmy " + name);
      ctx.firms.outcomes.already_present.push_back(FirmLabel(name, dir));
      return FirmPlace::kSkipped;
    }
  }
  bool in_source = false;
  if (!DirChecked(ctx, ctx.source_root + dir, &in_source)) return FirmPlace::kSkipped;
  if (!in_source) {
    ctx.log.Line("Brak katalogu zródłowego    "_cp + dir + " dla firmy " + name);
    ctx.firms.outcomes.missing_dir.push_back(FirmLabel(name, dir));
    *repair = true;
    return FirmPlace::kSkipped;
  }
  if (unfinished) {
    ctx.log.SetColour(log_colour::kWarning);
    ctx.log.Line("Niedokończona konwersja     "_cp + dir + " dla firmy " + name);
    return FirmPlace::kUnfinished;
  }
  return FirmPlace::kNew;
}

}  // namespace

void DetectFirms(FirmsEnv& ctx, FirmTable& table) {
  const Text& list_name = ctx.firms.list_name;
  table.Clear();
  ctx.log.Clear(false);
  ctx.log.Line("ROZPOZNANIE ŚRODOWISKA PRACY RUR 2018"_cp);
  ctx.log.Line("");

  // Exclusive: nobody may change the list while it is read.
  const Text list_path = ctx.source_root + list_name;
  std::unique_ptr<File> file;
  // Another workstation that holds the list (even as a reader) is waited
  // for, as long as the user wants to.
  SetFileMode(ctx, open_mode::kRead | open_mode::kExclusive);
  int err = OpenWaiting(ctx, list_path, &file);
  RestoreFileMode(ctx);
  if (err != dos::kOk) {
    ctx.log.ErrorLine("Błąd otwarcia/dostępu do pliku "_cp + list_path);
    ErrorBox(ctx.ui, BoxText({Centred("Brak dostępu do pliku"_cp), NameLine(list_path)}));
    throw ExitRequest{kFatalExit};
  }

  uint64_t size = 0;
  if (file->Size(&size) != dos::kOk) {
    ctx.log.ErrorLine("Błąd okreslenia długości pliku "_cp + list_name);
    file->Close();
    ctx.log.WaitKey();
    throw ExitRequest{kFatalExit};
  }
  const uint64_t records = size / firm_list::kRecordSize;
  if (records == 0) {
    ctx.log.Line("Zerowa długość pliku "_cp + list_name);
    file->Close();
    ctx.log.WaitKey();
    throw ExitRequest{kFatalExit};
  }

  // The firms left out here are named in the run's summary.
  FirmOutcomes& outcomes = ctx.firms.outcomes;
  outcomes.unsafe_name.clear();
  outcomes.already_present.clear();
  outcomes.missing_dir.clear();
  bool repair = false;
  std::map<Text, Text> taken;  // upper-cased directory -> firm name, of the table's firms
  FirmListRecord rec{};
  for (uint64_t number = 1; number <= records; ++number) {
    if (table.full()) {
      ctx.log.Line("Przekroczona maksymalna ilość firm "_cp + std::to_string(FirmTable::kMaxFirms));
      break;
    }
    // Each record is sought by its number, so one bad read cannot shift
    // the records after it.
    std::size_t got = 0;
    err = file->Seek((number - 1) * firm_list::kRecordSize);
    if (err == dos::kOk) err = file->Read(rec.data(), rec.size(), &got);
    if (err != dos::kOk || got != rec.size()) {
      ctx.log.ErrorLine("Błąd odczytu rekordu "_cp + std::to_string(number) + " pliku " + list_path,
                        list_path);
      continue;
    }
    const Text dir = FirmDir(rec);
    const Text name = FirmName(rec);
    if (!IsPlainDirName(dir)) {
      ctx.log.ErrorLine("Niepoprawny katalog " + dir + " dla firmy " + name);
      outcomes.unsafe_name.push_back(FirmLabel(name, dir));
      repair = true;
      continue;
    }
    // Names that differ only in letter case are one directory in the new
    // installation: the second firm would overwrite the first one's files.
    const Text key = UpperPL(dir);
    if (auto it = taken.find(key); it != taken.end()) {
      ctx.log.ErrorLine("Katalog " + dir + " dla firmy " + name + " jest katalogiem firmy " +
                        it->second);
      outcomes.unsafe_name.push_back(FirmLabel(name, dir));
      repair = true;
      continue;
    }
    FirmPlace place = PlaceFirm(ctx, dir, name, &repair);
    if (place == FirmPlace::kSkipped) continue;
    table.Add(rec, place == FirmPlace::kUnfinished);
    taken.emplace(key, name);
  }
  file->Close();

  if (table.count() == 0) {
    ctx.log.Line("Zerowa ilość odczytanych firm"_cp);
    ctx.log.WaitKey();
  }
  if (repair) {
    ctx.log.Line("Napraw plik " + list_name + " !");
    ctx.log.WaitKey();
  }
}

}  // namespace qz
