/*
 * Lists the 34 numbered transfer items and runs them one at a time. Each item carries a gate, a
 * bit mask, a log label with a flag for whether a line end follows, and the function that does the
 * work. ItemEnabled tests the gate against the run's options or the firm's state. RunTransferItem
 * then marks a point between files, writes the label and calls the function. The small builders
 * bind file names, record sizes and converters into those functions, turning each name into source
 * and target files only when the item runs.
 */
#include "transfer/transfer_table.h"

#include <string>

#include "copy/checked_search.h"
#include "copy/copy_support.h"
#include "copy/file_copy.h"
#include "copy/record_copy.h"
#include "firmdesc/firm_description.h"
#include "platform/file_queries.h"
#include "text/cp852.h"
#include "text/format.h"
#include "transfer/annual_settings.h"
#include "transfer/dra.h"
#include "transfer/firm_files.h"
#include "transfer/firm_records.h"
#include "transfer/global_records.h"
#include "transfer/ledger_convert.h"
#include "transfer/module_data.h"
#include "transfer/payroll_convert.h"
#include "transfer/staff_convert.h"
#include "transfer/staff_tax_forms.h"
#include "transfer/transfer_context.h"

namespace qz {

namespace {

using Gate = TransferItem::Gate;

// Item methods over the firm's files: S/src -> T/dst.
std::function<void(TransferContext&)> Binary(Text name) {
  // The name is captured by value, so the function keeps it after the table is built.
  return [name](TransferContext& ctx) {
    CopyBinaryFile(ctx, SourceFile(ctx, name), TargetFile(ctx, name), false);
  };
}

std::function<void(TransferContext&)> TextCopy(Text name) {
  return [name](TransferContext& ctx) {
    CopyTextFile(ctx, SourceFile(ctx, name), TargetFile(ctx, name), nullptr);
  };
}

std::function<void(TransferContext&)> Records(Text name, uint16_t size, RecordHook hook) {
  return [name, size, hook](TransferContext& ctx) {
    CopyRecords(ctx, SourceFile(ctx, name), TargetFile(ctx, name), size, hook);
  };
}

// Source and target names and record sizes may differ; e.g. item 14 turns 160-byte records of
// "baza_sp8.rek" into 512-byte ones of "baza_sp9.rek".
std::function<void(TransferContext&)> Convert(Text src, Text dst, uint16_t src_size, uint16_t dst_size,
                                      RecordConverter conv) {
  return [src, dst, src_size, dst_size, conv](TransferContext& ctx) {
    ConvertRecords(ctx, SourceFile(ctx, src), TargetFile(ctx, dst), src_size, dst_size, conv);
  };
}

// A converter that needs the run's context, bound for one item.
using TransferConverter = bool (*)(TransferContext&, ConstBytes, Bytes);
std::function<void(TransferContext&)> ConvertWith(Text src, Text dst, uint16_t src_size,
                                          uint16_t dst_size, TransferConverter conv) {
  return [src, dst, src_size, dst_size, conv](TransferContext& ctx) {
    // The per-record lambda binds the context this item runs with, so converters that need it fit
    // the same record loop.
    ConvertRecords(ctx, SourceFile(ctx, src), TargetFile(ctx, dst), src_size, dst_size,
                   [&ctx, conv](ConstBytes in, Bytes out) { return conv(ctx, in, out); });
  };
}

std::function<void(TransferContext&)> Named(Text name) {
  return [name](TransferContext& ctx) { CopyNamedFile(ctx, name, false); };
}

// Items 11 and 12: the person files whose source year depends on the
// settings in use and on the user's answer.
std::function<void(TransferContext&)> TaxForm(Text name2019, Text name2018, TransferConverter conv) {
  return [name2019, name2018, conv](TransferContext& ctx) {
    // An empty name means the size check of the 2019 file failed, and the item ends without
    // converting.
    Text src = ChooseYearSource(ctx, name2019, name2018);
    if (src.empty()) return;
    // Whatever the source year, the target is the 2019 file.
    ConvertRecords(ctx, src, TargetFile(ctx, name2019), 13952, 13952,
                   [&ctx, conv](ConstBytes in, Bytes out) { return conv(ctx, in, out); });
  };
}

void CopyFixedTexts(TransferContext& ctx) {
  const Text files[][2] = {{"Baza stałych F1..F10"_cp, "baza_ff.txt"},
                           {"Notatnik", "Notatnik.txt"},
                           {"Notatka", "Notatka.txt"},
                           {"Notes", "Notes.txt"}};
  for (const auto& [label, name] : files) {
    ctx.log.Line(label);
    CopyTextFile(ctx, SourceFile(ctx, name), TargetFile(ctx, name), nullptr);
  }
}

void CopyExtraFiles(TransferContext& ctx) {
  for (const Text& entry : ctx.run.extra_files) CopyNamedFile(ctx, entry, false);
}

void ConvertPayrollItem(TransferContext& ctx) {
  // The 2019 file is used when the 2019 settings are in use and it is not empty. An empty one
  // falls back to 2018, and without those settings 2018 is used. A failed size check ends the item
  // with nothing copied.
  Text src = SourceFile(ctx, "2019_lp.cc");
  if (ctx.firm.use_2019_settings) {
    uint32_t size = 0;
    if (!CheckedFileSize(ctx, src, &size)) return;
    if (size == 0) src = SourceFile(ctx, "2018_lp.cc");
  } else {
    src = SourceFile(ctx, "2018_lp.cc");
  }
  CopyRecords(ctx, src, TargetFile(ctx, "2019_lp2.cc"), 2048,
              ConvertPayrollSettings);
}

void CheckContracts(TransferContext& ctx) {
  // The contract file is copied to the same name, each 552-byte record through the check.
  CopyRecords(ctx, SourceFile(ctx, "2019UZ3.REK"), TargetFile(ctx, "2019UZ3.REK"), 552,
              [&ctx](Bytes rec) { return CheckContractRecord(ctx, rec); });
}

// Item 5. "PATH2018" holds 40 characters, as the ledger program reads it;
// a longer old directory is written cut, and the user is told so.
void CarryFirmDescriptionItem(TransferContext& ctx) {
  CarryFirmDescription(ctx, SourceFile(ctx, "FIRMATXT.INI"), TargetFile(ctx, "FIRMATXT.INI"),
                       ctx.firm.firm_source_path);
  // The description counts as converted even when its path is then reported as cut.
  ++ctx.copy_env.copy.tally.converted;
  const FirmState& firm = ctx.firm;
  // Nothing was cut when no path was stored, or when the source directory is no longer than what
  // was stored; e.g. a 45-character directory stored as 40 characters is counted and reported.
  if (firm.firm_source_path.empty() || firm.source_dir.size() <= firm.firm_source_path.size()) {
    return;
  }
  ++ctx.firm.cut_source_paths;
  ctx.log.SetColour(log_colour::kError);
  ctx.log.Line("Uwaga! Firma "_cp + firm.firm_dir +
               ": katalog dłuższy niż 40 znaków, w PATH2018 zapisano:"_cp);
  ctx.log.SetColour(log_colour::kError);
  ctx.log.Line("  " + firm.firm_source_path);
}

// Item 13: the firm's own address base, converted like the office-wide one
// (address records, not tax offices).
void ConvertLocalAddressBase(TransferContext& ctx) {
  ConvertRecords(ctx, SourceFile(ctx, "baza_ad8.rek"), TargetFile(ctx, "baza_ad8.rek"), 480, 480,
                 [](ConstBytes in, Bytes out) { return ConvertAddressBaseRecord(false, in, out); });
}

}  // namespace

std::vector<TransferItem> TransferTable() {
  // Each entry reads: number, gate, mask, label, whether the label ends its line, and the work.
  // Items 11 and 12 leave the line open, so what they log next follows the label.
  return {
      {1, Gate::kAlways, 0, "", true, ConvertAnnualSettings},
      {2, Gate::kUse2019, 0, "Deklaracja VAT-7 z 2019", true, Binary("2019vJ17.REK")},
      {3, Gate::kUse2019, 0, "Suma z kolumn za 2019", true, Binary("2019kol2.rek")},
      {4, Gate::kUse2019, 0, "", true, Records("2019ZAL.REK", 1024, ZalTextHook)},
      {5, Gate::kFirmItems, 0x1, "", true, CarryFirmDescriptionItem},
      {6, Gate::kFirmItems, 0x1, "", true,
       Convert("FIRMA_A8.REK", "FIRMA_A8.REK", 224, 224, CopyAddressRecord)},
      {7, Gate::kAlways, 0, "", true, StartStaffList},
      {8, Gate::kFirmItems, 0x2, "Pracownicy / Właściciele"_cp, true,
       ConvertWith("DANE_PR8.REK", "DANE_PR8.REK", 2048, 2048, ConvertStaffRecord)},
      {9, Gate::kFirmItems, 0x2 | 0x4, "Rodziny pracowników"_cp, true,
       ConvertWith("DANE_PF8.REK", "DANE_PF8.REK", 352, 352, ConvertFamilyRecord)},
      {10, Gate::kFirmItems, 0x2, "Dane umów o pracę UMOWY.INI"_cp, true, Named("UMOWY.INI")},
      {11, Gate::kFirmItems, 0x8, "PID-5 ", false,
       TaxForm("2019p5.13", "2018p5.13", ConvertPid5Record)},
      {12, Gate::kFirmItems, 0x8, "\"PIT-28\" ", false,
       TaxForm("2019_p28.rek", "2018_p28.rek", ConvertPit28Record)},
      {13, Gate::kFirmItems, 0x10, "Baza adresów"_cp, true, ConvertLocalAddressBase},
      {14, Gate::kFirmItems, 0x20, "Automat sprzedaży"_cp, true,
       Convert("baza_sp8.rek", "baza_sp9.rek", 160, 512, ConvertAutomatRecord)},
      {15, Gate::kFirmItems, 0x40, "Automat zakupów"_cp, true,
       Convert("baza_za8.rek", "baza_za9.rek", 160, 512, ConvertAutomatRecord)},
      {16, Gate::kFirmItems, 0x80, "", true, CopyFixedTexts},
      {17, Gate::kFirmItems, 0x100, "Baza przelewów"_cp, true,
       Convert("BAZA_PP8.REK", "BAZA_PP8.REK", 432, 432, ConvertTransferRecord)},
      {18, Gate::kExtraFiles, 0, "Lista dodatkowa ....", true, CopyExtraFiles},
      {19, Gate::kFirmItems, 0x200, "Ustawienia lokalne listy wynagrodzeń"_cp, true,
       ConvertPayrollItem},
      {20, Gate::kFirmItems, 0x400, "Ustawienia ZUS_PEL", true, Named("ZUS_PEL.INI")},
      {21, Gate::kFirmItems, 0x800, "Środki umożone jednorazowo (3500)"_cp, true,
       Records("ESTUJ.REK", 768, OneOffAssetTextHook)},
      {22, Gate::kFirmItems, 0x1000, "Ustawienia przelewów"_cp, true, TextCopy("BAZA_PP8.INI")},
      {23, Gate::kFirmItems, 0x2000, "Dwody wewnętrzne"_cp, true,
       Convert("BAZA_DW8.REK", "BAZA_DW8.REK", 784, 784, ConvertInternalDocRecord)},
      {24, Gate::kFirmItems, 0x4000, "Wystawiona lista odsetek", true,
       Records("ODS_ZOB.REK", 200, InterestTextHook)},
      {25, Gate::kFirmItems, 0x8000, "Lista pojazdów dla VAT"_cp, true,
       Records("AUTOV26.REK", 320, VehicleTextHook)},
      {26, Gate::kEntries2019, 0x1, "Dane wprowadzone do RUR:", true, ConvertLedgerMonths},
      {27, Gate::kEntries2019, 0x2, "Wynagrodzenia wprowadzone w 2019", true,
       Convert("2019WP2.REK", "2019WP5.REK", 10176, 26624, ConvertWageRecord)},
      {28, Gate::kEntries2019, 0x4, "Umowy zlecenia wprowadzone w 2019", true, CheckContracts},
      {29, Gate::kEntries2019, 0x8, "Noty korygujące z 2019"_cp, true,
       Convert("2019_NK8.REK", "2019_NK8.REK", 848, 848, ConvertCorrectiveNoteRecord)},
      {30, Gate::kEntries2019, 0x10, "", true, ConvertDraAttachments},
      {31, Gate::kModuleItems, 0x1, "DLL: Srodki Trwale", true, CopyAssetModule},
      {32, Gate::kModuleItems, 0x2, "DLL : Kilometrówka KM140 \"Trion\""_cp, true,
       CopyMileageTrion},
      {33, Gate::kModuleItems, 0x4, "DLL : Kilometrówka KM150 \"qz\""_cp, true, CopyMileageQz},
      {34, Gate::kAlways, 0, "DLL : Import2RUR.EXE -> rur_import.xml", true,
       Named("rur_import.xml")},
  };
}

bool ItemEnabled(const TransferContext& ctx, const TransferItem& item) {
  const RunOptions& o = ctx.run.options;
  // An item needs every bit of its mask in the option set: item 9's 0x6 fails with 0x2 alone and
  // passes with 0x7, and a zero mask always passes.
  auto has = [&item](uint16_t set) { return (set & item.mask) == item.mask; };
  switch (item.gate) {
    case Gate::kAlways: return true;
    case Gate::kFirmItems: return has(o.firm_items);
    case Gate::kEntries2019: return has(o.entries_2019);
    case Gate::kModuleItems: return has(o.module_items);
    case Gate::kUse2019: return ctx.firm.use_2019_settings;
    case Gate::kExtraFiles: return !ctx.run.extra_files.empty();
  }
  // Reached only for a gate value outside the cases above.
  return false;
}

void RunTransferItem(TransferContext& ctx, const TransferItem& item) {
  if (!ItemEnabled(ctx, item)) return;
  // Items that write their files themselves start between two files too.
  copy_detail::BetweenFiles(ctx.copy_env);
  // Items with an empty label write nothing before they run.
  if (!item.label.empty()) {
    if (item.line_end) {
      ctx.log.Line(item.label);
    } else {
      ctx.log.Write(item.label);
    }
  }
  item.run(ctx);
}

// A failed size check of the 2019 file gives an empty name for the caller to skip, and an empty
// 2019 file gives the 2018 one. Otherwise the 2019 file is taken when the 2019 settings are in use
// or the user agrees in AskOverwrite; if neither, the 2018 one.
Text ChooseYearSource(TransferContext& ctx, const Text& name2019, const Text& name2018) {
  Text src2019 = SourceFile(ctx, name2019);
  uint32_t size = 0;
  if (!CheckedFileSize(ctx, src2019, &size)) return Text();
  if (size == 0) return SourceFile(ctx, name2018);
  if (ctx.firm.use_2019_settings || AskOverwrite(ctx, name2019)) return src2019;
  return SourceFile(ctx, name2018);
}

// Each of the twelve months converts two files independently: the ledger entries, 400 -> 1024
// bytes into a differently named file, and the repayments, 48 -> 48 bytes under the same name.
void ConvertLedgerMonths(TransferContext& ctx) {
  for (int m = 1; m <= 12; ++m) {
    // January goes on after the entries already in the new installation.
    const bool append = (m == 1);
    Text month = MonthName(m);
    // A dot and the month number end the names of both the ledger and the repayment file of that
    // month.
    Text suffix = Text(".").append(IntToText(m));
    // A month is hidden in the old installation only once it is in the new
    // one: hiding one whose conversion failed would leave it usable in
    // neither.
    Text ledger = SourceFile(ctx, "2019K880" + suffix);
    uint32_t size = 0;
    // A month file whose size check fails, or which is empty, is skipped without a log line.
    if (CheckedFileSize(ctx, ledger, &size) && size > 0) {
      ctx.log.Line("Konwertuję zapisy : "_cp + month);
      Text target = TargetFile(ctx, "2019K990" + suffix);
      // The conversion runs only once the target has been started with 1024-byte records and the
      // same append flag, and the source is hidden only when both steps succeed.
      if (StartLedgerFile(ctx, target, 1024, append) &&
          ConvertRecords(
              ctx, ledger, target, 400, 1024,
              [&ctx](ConstBytes in, Bytes out) { return ConvertLedgerEntry(ctx, in, out); },
              append)) {
        HideConvertedFile(ctx, ledger);
      }
    }
    Text repayment = SourceFile(ctx, "2019SP" + suffix);
    if (CheckedFileSize(ctx, repayment, &size) && size > 0) {
      ctx.log.Line("Konwertuję spłaty : "_cp + month);
      // Repayments have no start step: they are converted straight into the target, appending in
      // January like the ledger.
      if (ConvertRecords(
              ctx, repayment, TargetFile(ctx, "2019SP" + suffix), 48, 48,
              [&ctx](ConstBytes in, Bytes out) { return ConvertRepayment(ctx, in, out); },
              append)) {
        HideConvertedFile(ctx, repayment);
      }
    }
  }
}

}  // namespace qz
