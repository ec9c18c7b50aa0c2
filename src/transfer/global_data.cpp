/*
 * Carries the office-wide files from the old program directory to the new one. The stage checks
 * the old directory and creates the new one, then runs each ticked item of `GlobalItems` in a
 * fixed order. Each item logs its label and copies or converts one or two files. The helpers
 * choose between whole binary copies, text copies and record-by-record conversions that use the
 * converters of the global records. The text window saved at the start is restored on each return,
 * and the log is cleared only at the end of a completed stage.
 */
#include "transfer/global_data.h"

#include "copy/checked_search.h"
#include "copy/file_copy.h"
#include "copy/record_copy.h"
#include "platform/exit_request.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/format.h"
#include "transfer/global_records.h"
#include "transfer/payroll_convert.h"
#include "transfer/transfer_context.h"
#include "ui/box_text.h"
#include "ui/message_box.h"

namespace qz {

namespace {

// Names are joined with `kPathSep` because the program paths carry no trailing separator.
Text SourceFile(const TransferContext& ctx, const Text& name) {
  return SourceProgramPath(ctx) + kPathSep + name;
}

Text TargetFile(const TransferContext& ctx, const Text& name) {
  return TargetProgramPath(ctx) + kPathSep + name;
}

// The error box of the stage: two centred lines, the second a directory.
void DirectoryBox(TransferContext& ctx, const Text& what, const Text& dir) {
  ErrorBox(ctx.ui, BoxText({Centred(what), NameLine(dir)}));
}

// Both address bases share one converter; the mode tells their records apart.
void ConvertAddressBase(TransferContext& ctx, const Text& name, bool tax_office_mode) {
  // Source and target records have one size; the lambda binds the mode so that the two-argument
  // converter signature fits.
  ConvertRecords(ctx, SourceFile(ctx, name), TargetFile(ctx, name), kAddressBaseRecordSize,
                 kAddressBaseRecordSize, [tax_office_mode](ConstBytes in, Bytes out) {
                   return ConvertAddressBaseRecord(tax_office_mode, in, out);
                 });
}

void RunItems(TransferContext& ctx) {
  const uint16_t items = ctx.run.options.global_items;
  // An item runs only when its bit is set; an empty label runs it without a log line, as the
  // operators and ZUS contracts do.
  auto item = [&](uint16_t bit, const Text& label, auto&& action) {
    if (!FlagSet(items, bit)) return;
    if (!label.empty()) ctx.log.Line(label);
    action();
  };
  using namespace global_item;
  // The order of these calls, not the bit values, sets the order of work and log: the year
  // configurator (0x100) comes second.
  item(kAddressBase, "Globalna baza adresów"_cp,
       [&] { ConvertAddressBase(ctx, "baza_ad8.rek", false); });
  item(kYearIni, "Konfigurator rur_2018.ini", [&] {
    // The file changes its name for the new year on the way.
    CopyTextFile(ctx, SourceFile(ctx, "rur_2018.ini"), TargetFile(ctx, "rur_2019.ini"), nullptr);
  });
  item(kTaxOffices, "Baza urzedów skarbowych"_cp,
       [&] { ConvertAddressBase(ctx, "baza_us8.rek", true); });
  item(kKeyTexts, "Globale stale klawiszy F2..F10",
       [&] { CopyProgramFileAs(ctx, "baza_ff.txt", "baza_ff.txt", true); });
  item(kOfficeData, "Dane biura do FRV", [&] {
    ConvertRecords(ctx, SourceFile(ctx, "2018_BR.REK"), TargetFile(ctx, "2019_BR.REK"),
                   kOfficeRecordSize, kOfficeRecordSize, ConvertOfficeRecord);
  });
  item(kProgramIni, "Konfigurator RUR_QZ.INI", [&] {
    CopyWholeBinary(ctx, SourceFile(ctx, "RUR_QZ.INI"), TargetFile(ctx, "RUR_QZ.INI"));
  });
  item(kTaxConstants, "Zeszloroczne stale podatkowe",
       [&] { CopyProgramFile(ctx, "2018spd.ini", false); });
  item(kPayroll, "Globale ustawienia wynagrodzen", [&] {
    // The old installation's own 2019 settings win whenever they hold data.
    Text src = SourceFile(ctx, "2019_lp.cc");
    uint32_t size = 0;
    // When the size cannot be found, the item ends with nothing copied.
    if (!CheckedFileSize(ctx, src, &size)) return;
    // Example: an empty 2019_lp.cc (size 0) makes 2018_lp.cc the source; the target is 2019_lp2.cc
    // either way.
    if (size == 0) src = SourceFile(ctx, "2018_lp.cc");
    CopyRecords(ctx, src, TargetFile(ctx, "2019_lp2.cc"), 2048,
                ConvertPayrollSettings);
  });
  item(kColours, "Ustawienia kolorów"_cp, [&] { CopyProgramFile(ctx, "KOLORY.QZ", false); });
  item(kOperators, "", [&] {
    CopyRecords(ctx, SourceFile(ctx, "OPERATOR.REK"), TargetFile(ctx, "OPERATOR.REK"),
                kOperatorRecordSize, ConvertOperatorRecord);
  });
  item(kZusContracts, "", [&] {
    CopyProgramFile(ctx, "ZUS_PEL.INI", false);
    CopyProgramFile(ctx, "UMOWY.INI", false);
  });
}

}  // namespace

Text SourceProgramPath(const TransferContext& ctx) {
  return ctx.run.paths.source_root + ctx.run.paths.source_program_dir;
}

Text TargetProgramPath(const TransferContext& ctx) {
  return ctx.run.paths.target_root + ctx.run.paths.target_program_dir;
}

void CopyProgramFile(TransferContext& ctx, const Text& name, bool convert) {
  CopyProgramFileAs(ctx, name, name, convert);
}

void CopyProgramFileAs(TransferContext& ctx, const Text& src_name, const Text& dst_name, bool convert) {
  CopyBinaryFile(ctx, SourceFile(ctx, src_name), TargetFile(ctx, dst_name), convert);
}

void TransferGlobalData(TransferContext& ctx) {
  auto saved_window = ctx.ui.SaveTextWindow(3, 3, 77, 20);

  // Without the old program directory there is nothing to carry; the firms
  // can still be carried, so the stage is skipped rather than the run.
  const Text source = SourceProgramPath(ctx);
  bool source_exists = false;
  // When the existence check itself fails, the stage ends without a box of its own.
  if (!CheckedDirExists(ctx, source, &source_exists)) {
    ctx.ui.RestoreTextWindow(saved_window);
    return;
  }
  if (!source_exists) {
    DirectoryBox(ctx, "Brak katalogu zródłowego"_cp, source);
    ctx.log.Line("Brak katalogu zródłowego "_cp + source);
    ctx.ui.RestoreTextWindow(saved_window);
    return;
  }

  const Text target = TargetProgramPath(ctx);
  // An existing entry is accepted only when it is a directory: a file of that name, or a lookup
  // that fails, counts as failure.
  int made = ctx.fs.MakeDir(target);
  if (made == dos::kFileExists) {
    bool is_dir = false;
    made = FindDir(ctx.fs, target, &is_dir);
    if (made == dos::kOk && !is_dir) made = dos::kFileExists;
  }
  if (made != dos::kOk) {
    DirectoryBox(ctx, "Utworzenia katalogu", target);
    throw ExitRequest{1};
  }

  RunItems(ctx);

  // With the pause option the stage's log stays on the screen until a key is pressed.
  if (ctx.run.options.pause_per_firm) {
    ctx.log.Line("cdn - nacisnij dowolny klawisz.");
    ctx.log.WaitKey();
  }
  // The clear comes after the pause, so nothing is erased before it is read.
  ctx.log.Clear(false);
  ctx.ui.RestoreTextWindow(saved_window);
}

}  // namespace qz
