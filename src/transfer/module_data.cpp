/*
 * Copies a firm's fixed-asset and mileage-log module files to the target, mostly record by record
 * through CopyRecords. Each file gets a hook that passes the texts at fixed offsets of its record
 * in place and always returns true. The asset module copies its fixed files and then reads the
 * source "stbazy.rek" again to copy each further base it names. The first mileage edition also
 * copies the "_2019" folder in two pattern groups. Both groups share one flag, so the target
 * folder is made only when a file is found, and is tried again by the second group if the first
 * group failed.
 */
#include "transfer/module_data.h"

#include <memory>
#include <vector>

#include "copy/checked_search.h"
#include "copy/file_copy.h"
#include "copy/record_copy.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/polish.h"
#include "text/record_moves.h"
#include "transfer/firm_files.h"
#include "transfer/transfer_context.h"

namespace qz {

namespace {

// The base name at 51 (12 characters) lies between the two passed texts and is not passed.
// CopyAssetBases reads it unchanged to build a file name.
constexpr FieldMove kAssetBaseListTexts[] = {Pass(0, 50), Pass(64, 50)};
constexpr std::size_t kAssetBaseNameOffset = 51;
constexpr std::size_t kAssetBaseNameMax = 12;
constexpr uint16_t kAssetBaseListSize = 367;

constexpr FieldMove kAssetConfigTexts[] = {Pass(0, 40),   Pass(41, 40),   Pass(82, 40),
                                           Pass(151, 20), Pass(172, 30), Pass(1272, 30)};

// The last two texts lie near the end of the 39771-byte record, after all the period texts.
constexpr FieldMove kAssetRecordTexts[] = {
    Pass(4, 60),     Pass(65, 60),    Pass(126, 30),   Pass(157, 30),   Pass(192, 60),
    Pass(253, 60),   Pass(314, 60),   Pass(543, 30),   Pass(578, 60),   Pass(639, 60),
    Pass(700, 60),   Pass(761, 60),   Pass(822, 60),   Pass(883, 60),   Pass(944, 60),
    Pass(1305, 60),  Pass(1366, 60),  Pass(1427, 60),  Pass(1488, 60),  Pass(1579, 60),
    Pass(1640, 60),  Pass(1701, 60),  Pass(1762, 20),  Pass(1783, 60),  Pass(39143, 15),
    Pass(39159, 18)};
// The period text of year Y (1985..2020) and month M (1..12) lies at
// 2075 + 1020 (Y - 1985) + 85 (M - 1).
constexpr FieldMove kAssetPeriodText[] = {Pass(2075, 30)};
// This gives 36 years of 12 period texts each, 432 in all.
constexpr int kAssetPeriodYears = 2020 - 1985 + 1;

constexpr FieldMove kMileageConfigTexts[] = {Pass(58, 40), Pass(99, 40), Pass(140, 40),
                                             Pass(337, 10)};
constexpr FieldMove kMileageAddressTexts[] = {
    Pass(4, 40),   Pass(45, 40),  Pass(127, 37), Pass(219, 20), Pass(240, 30), Pass(271, 20),
    Pass(292, 20), Pass(313, 30), Pass(344, 30), Pass(375, 40), Pass(416, 40)};
constexpr FieldMove kMileageCarTexts[] = {Pass(4, 12), Pass(17, 35), Pass(69, 40), Pass(110, 40)};
constexpr FieldMove kMileageKstTexts[] = {Pass(6, 20),   Pass(31, 40),  Pass(72, 40),
                                          Pass(141, 20), Pass(162, 30), Pass(193, 50)};
constexpr FieldMove kMileageWyjTexts[] = {Pass(24, 35), Pass(60, 35)};

// One group of the mileage log's "_2019" folder: every file matching
// `pattern` is copied record by record; the target folder is made before
// the first file of either group.
void CopyFolderGroup(TransferContext& ctx, const Text& pattern, uint16_t rec_size, const RecordHook& hook,
                     bool* folder_pending) {
  const Text folder = "_2019";
  // Both folder paths are derived again on each group call from the same "_2019" name.
  Text source_folder = SourceFile(ctx, folder);
  Text target_folder = TargetFile(ctx, folder);
  std::vector<DirEntry> found;
  // If the search fails, the group ends with nothing copied.
  if (!CheckedFind(ctx, source_folder + kPathSep + pattern, attr::kAnyFile, &found)) return;
  for (const DirEntry& e : found) {
    // Directories that match the pattern are skipped, so only files are copied.
    if (e.attributes & attr::kDirectory) continue;
    // The folder is made only on the first matching file, so groups without files make no folder.
    if (*folder_pending) {
      // An existing folder is used as it is; one that is not there and
      // cannot be made ends the group.
      int err = ctx.fs.MakeDir(target_folder);
      // If something named like the folder already exists, FindDir checks whether it is a
      // directory; a plain file with that name is treated as an error.
      if (err == dos::kFileExists) {
        bool is_dir = false;
        err = FindDir(ctx.fs, target_folder, &is_dir);
        if (err == dos::kOk && !is_dir) err = dos::kFileExists;
      }
      // On failure the flag stays set, so the "*.wyj" group tries to make the folder again.
      if (err != dos::kOk) {
        ctx.log.ErrorLine("Błąd utworzenia folderu "_cp + target_folder, target_folder);
        return;
      }
      *folder_pending = false;
    }
    CopyRecords(ctx, source_folder + kPathSep + e.name, target_folder + kPathSep + e.name,
                rec_size, hook);
  }
}

}  // namespace

bool AssetBaseListTextHook(Bytes rec) {
  PassTextsInPlace(rec, kAssetBaseListTexts);
  return true;
}

bool AssetConfigTextHook(Bytes rec) {
  PassTextsInPlace(rec, kAssetConfigTexts);
  return true;
}

bool AssetRecordTextHook(Bytes rec) {
  PassTextsInPlace(rec, kAssetRecordTexts);
  // Each period text is passed at 2075 + 1020 y + 85 m. For the last one, y 35 and m 11, that is
  // 2075 + 35700 + 935 = 38710, ending at 38740, before the text at 39143.
  for (int y = 0; y < kAssetPeriodYears; ++y) {
    for (int m = 0; m < 12; ++m) PassTextsInPlace(rec, kAssetPeriodText, 1020 * y + 85 * m);
  }
  return true;
}

bool MileageConfigTextHook(Bytes rec) {
  PassTextsInPlace(rec, kMileageConfigTexts);
  return true;
}

bool MileageAddressTextHook(Bytes rec) {
  PassTextsInPlace(rec, kMileageAddressTexts);
  return true;
}

bool MileageCarTextHook(Bytes rec) {
  PassTextsInPlace(rec, kMileageCarTexts);
  return true;
}

bool MileageKstTextHook(Bytes rec) {
  PassTextsInPlace(rec, kMileageKstTexts);
  return true;
}

bool MileageWyjTextHook(Bytes rec) {
  PassTextsInPlace(rec, kMileageWyjTexts);
  return true;
}

void CopyAssetBases(TransferContext& ctx) {
  // The further bases are known only from this list: when it cannot be
  // read, that is said, since the bases it names are then not carried.
  Text list = SourceFile(ctx, "stbazy.rek");
  uint32_t list_size = 0;
  // A false size query or an empty list returns with no base copied.
  if (!CheckedFileSize(ctx, list, &list_size) || list_size == 0) return;
  std::unique_ptr<File> f;
  // An open failure is reported, and the run waits for a key before returning.
  if (ctx.fs.Open(list, Access::kRead, Sharing::kDenyNone, &f) != dos::kOk) {
    ctx.log.ErrorLine("Błąd otwarcia pliku "_cp + list);
    ctx.log.WaitKey();
    return;
  }
  uint64_t size = 0;
  if (f->Size(&size) != dos::kOk) {
    f->Close();
    ctx.log.ErrorLine("Błąd odczytu danych z pliku "_cp + list);
    ctx.log.WaitKey();
    return;
  }
  std::vector<uint8_t> rec(kAssetBaseListSize);
  // Only whole 367-byte records are read. For example, a 1000-byte list gives 2 records, and its
  // last 266 bytes are ignored.
  for (uint64_t i = 0; i < size / kAssetBaseListSize; ++i) {
    std::size_t got = 0;
    if (f->Read(rec.data(), rec.size(), &got) != dos::kOk || got != rec.size()) {
      ctx.log.ErrorLine("Błąd odczytu danych z pliku "_cp + list);
      ctx.log.WaitKey();
      // A failed or short read ends the loop, and the list is still closed below.
      break;
    }
    Text base = GetText(rec, kAssetBaseNameOffset, kAssetBaseNameMax);
    // UpperPL makes the comparison ignore case, so "srodki" is skipped too; CopyAssetModule copies
    // that base itself.
    if (UpperPL(base) == "SRODKI") continue;
    // The name becomes a file name: it must not lead outside the firm's
    // directory. An empty one names ".REK", which the copier reports missing.
    const Text file = base + ".REK";
    // Names such as "../POZA.REK" or "C:BAZA.REK" are refused with a log line, and the loop goes
    // on with the next entry.
    if (!IsPlainFileName(file)) {
      LogBadFileName(ctx, file);
      continue;
    }
    CopyRecords(ctx, SourceFile(ctx, file), TargetFile(ctx, file), kAssetRecordSize,
                AssetRecordTextHook);
  }
  f->Close();
}

void CopyAssetModule(TransferContext& ctx) {
  // "dokument.rek" is copied as text, with no hook.
  CopyTextFile(ctx, SourceFile(ctx, "dokument.rek"), TargetFile(ctx, "dokument.rek"), nullptr);
  CopyRecords(ctx, SourceFile(ctx, "srodki.rek"), TargetFile(ctx, "srodki.rek"), kAssetRecordSize,
              AssetRecordTextHook);
  CopyRecords(ctx, SourceFile(ctx, "wyposaz.rek"), TargetFile(ctx, "wyposaz.rek"),
              kAssetRecordSize, AssetRecordTextHook);
  CopyRecords(ctx, SourceFile(ctx, "st.cnf"), TargetFile(ctx, "st.cnf"), 3837, AssetConfigTextHook);
  // The list is copied with its hook before CopyAssetBases reads the source list again.
  CopyRecords(ctx, SourceFile(ctx, "stbazy.rek"), TargetFile(ctx, "stbazy.rek"), kAssetBaseListSize,
              AssetBaseListTextHook);
  CopyAssetBases(ctx);
}

void CopyMileageTrion(TransferContext& ctx) {
  // These patterns are copied as whole files by CopyMatchingFiles with true; the second edition
  // passes false.
  for (const char* pattern : {"*.cel", "cel*.rek", "*.trs", "tras*.rek"}) {
    CopyMatchingFiles(ctx, pattern, true);
  }
  CopyRecords(ctx, SourceFile(ctx, "km.cnf"), TargetFile(ctx, "km.cnf"), 2395,
              MileageConfigTextHook);
  CopyRecords(ctx, SourceFile(ctx, "adresy.rek"), TargetFile(ctx, "adresy.rek"), 557,
              MileageAddressTextHook);
  CopyRecords(ctx, SourceFile(ctx, "samochod.rek"), TargetFile(ctx, "samochod.rek"), 704,
              MileageCarTextHook);
  // A single flag shared by both groups lets the folder be made before the first file of either
  // group.
  bool folder_pending = true;
  CopyFolderGroup(ctx, "*.kst", 572, MileageKstTextHook, &folder_pending);
  CopyFolderGroup(ctx, "*.wyj", 128, MileageWyjTextHook, &folder_pending);
}

// The second edition copies only whole files matching two patterns, with no record hooks.
void CopyMileageQz(TransferContext& ctx) {
  CopyMatchingFiles(ctx, "km__*.rek", false);
  CopyMatchingFiles(ctx, "km19*.rek", false);
}

}  // namespace qz

