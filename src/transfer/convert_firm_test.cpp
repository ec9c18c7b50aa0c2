/*
 * Runs ConvertFirm on firms that the Office fixture writes into an old installation. It checks
 * what reaches the new installation, the screen and the firm state. Most tests share one TestEnv
 * and type their answers ahead, so pending() of 0 shows that each wait took exactly one key.
 * UnattendedRun answers every wait with the keep key instead, letting a full firm pass through
 * every item. File system failures are injected by operation and count, and are cleared before
 * results are read.
 */
#include "transfer/convert_firm.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "run/context.h"
#include "support/fixture.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

using fixture::AnsweringConsole;
using fixture::Office;
using fixture::PatternRecord;
using fixture::Record;
using fixture::ScreenText;

constexpr uint16_t kKeyZ = static_cast<uint16_t>(0x2C00 | 'z');  // "keep the target"

bool Has(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// 2018 annual settings: December approved, no VAT proportion.
std::vector<Record> Settings2018() {
  // Byte 3 at 13 marks December approved; the three records are what the annual settings
  // conversion reads.
  Record r1(512);
  r1.U8(3, 13);
  return {r1, Record(512), Record(512)};
}

struct ConvertFirmTest : ::testing::Test {
  TestEnv env;
  Office office{env};
  Context& ctx = env.ctx;

  // Every firm gets the same patterned year marker and the 2018 settings.
  void AddFirm(const std::string& firm) { office.AddFirm(firm, PatternRecord(256, 7), Settings2018()); }
};

TEST_F(ConvertFirmTest, YearMarkerIsOneRecordOfTheNewYear) {
  Record first = PatternRecord(256, 7);
  office.AddFirm("F1", first, Settings2018());
  // The old marker holds two records, but only its first 256 bytes are read.
  office.WriteOldRecords("F1", "_qz_rur.rek", {first, PatternRecord(256, 90)});
  ASSERT_TRUE(ConvertFirm(ctx, "F1"));

  std::string marker = office.ReadNew("F1", "_qz_rur.rek");
  ASSERT_EQ(marker.size(), 256u);
  Record want = first;
  // SetYearMarker's changes: words 0, 2 and 4 become 2019 and byte 7 becomes 1. Every other byte
  // stays as in the old first record.
  want.U16(0, 2019).U16(2, 2019).U16(4, 2019).U8(7, 1);
  EXPECT_TRUE(Record(std::vector<uint8_t>(marker.begin(), marker.end())) == want);
  EXPECT_TRUE(Has(ScreenText(env), "Koniec konwersji danych firmy"));
  // The annual settings are written too, as three 512-byte records.
  EXPECT_EQ(office.ReadNew("F1", "2019_ROK.REK").size(), 3u * 512);
}

TEST_F(ConvertFirmTest, ItemsOfThe2019SettingsNeedThem) {
  // Both firms have the same 2019-only files; they differ only in which year's annual settings
  // exist.
  for (const char* firm : {"F18", "F19"}) {
    office.WriteOldRecords(firm, "_qz_rur.rek", {PatternRecord(256)});
    office.WriteOld(firm, "2019vJ17.REK", "vat-7");
    office.WriteOld(firm, "2019kol2.rek", "columns");
    office.WriteOldRecords(firm, "2019ZAL.REK", {Record(1024)});
  }
  office.WriteOldRecords("F18", "2018_ROK.REK", Settings2018());
  office.WriteOldRecords("F19", "2019_ROK.REK", Settings2018());

  // F18 has only 2018 settings, so use_2019_settings stays false and the three 2019 items are
  // skipped.
  ASSERT_TRUE(ConvertFirm(ctx, "F18"));
  EXPECT_FALSE(ctx.firm.use_2019_settings);
  EXPECT_FALSE(office.NewExists("F18", "2019vJ17.REK"));
  EXPECT_FALSE(office.NewExists("F18", "2019kol2.rek"));
  EXPECT_FALSE(office.NewExists("F18", "2019ZAL.REK"));

  // BeginFirm clears use_2019_settings for each firm. F19's 2019 settings set it, and the items
  // are copied unchanged.
  ASSERT_TRUE(ConvertFirm(ctx, "F19"));
  EXPECT_TRUE(ctx.firm.use_2019_settings);
  EXPECT_EQ(office.ReadNew("F19", "2019vJ17.REK"), "vat-7");
  EXPECT_EQ(office.ReadNew("F19", "2019kol2.rek"), "columns");
  EXPECT_EQ(office.ReadNew("F19", "2019ZAL.REK").size(), 1024u);
}

TEST_F(ConvertFirmTest, FirmsThatCannotStartAreSkipped) {
  struct Case {
    const char* name;
    bool marker;
    std::string marker_bytes;
    bool settings;
    const char* message;
  };
  // HasAnnualSettings runs before the marker is read, so the first case fails on settings despite
  // a valid marker. The others fail in ReadYearMarker: a missing file on open, and a file under
  // 256 bytes on a short read.
  const Case cases[] = {
      {"no annual settings", true, std::string(256, 'm'), false, "Brak danych za rok 2018 czy 2019"},
      {"no year marker", false, "", true, "Brak dostepu do "},
      {"empty year marker", true, "", true, "Błąd odczytu danych z "},
      {"short year marker", true, std::string(100, 'm'), true, "Błąd odczytu danych z "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv env2;
    Office office2(env2);
    if (c.marker) office2.WriteOld("F1", "_qz_rur.rek", c.marker_bytes);
    if (c.settings) office2.WriteOldRecords("F1", "2018_ROK.REK", Settings2018());
    // The old firm directory exists even when no file is written into it.
    env2.WriteFile("old/F1/.keep", "");
    // One Space answers the single WaitKey that each failure path makes.
    env2.console.Type("Space");
    EXPECT_FALSE(ConvertFirm(env2.ctx, "F1"));
    EXPECT_EQ(env2.console.pending(), 0u);
    std::string screen = ScreenText(env2);
    EXPECT_TRUE(Has(screen, c.message)) << screen;
    // Every case stops before WriteYearMarker, so no new marker is created.
    EXPECT_FALSE(office2.NewExists("F1", "_qz_rur.rek"));
    if (!c.settings) {
      EXPECT_TRUE(Has(screen, "Brak :"));
      EXPECT_TRUE(Has(screen, "Nie można dokonać konwersji ..."));
    }
  }
}

TEST_F(ConvertFirmTest, FirmDirectoryThatCannotBeMadeSkipsTheFirm) {
  AddFirm("F1");
  // An access-denied MakeDir is not kFileExists, so PrepareFirmDirectory counts an error and shows
  // a box, which Enter dismisses.
  env.fs.FailNth(FsOp::kMakeDir, 1, dos::kAccessDenied);
  env.console.Type("Enter");
  EXPECT_FALSE(ConvertFirm(ctx, "F1"));
  EXPECT_EQ(env.console.pending(), 0u);
  // The directory was never made, so nothing is left behind.
  EXPECT_FALSE(env.Exists("new/F1"));
}

TEST_F(ConvertFirmTest, LedgerMonthsKeepTheirNumbersAndJanuaryIsAppended) {
  AddFirm("F1");
  // Old K880 month files become K990 with the same unpadded month number: .1, not .01.
  office.WriteOldRecords("F1", "2019K880.1", {Record(400)});
  office.WriteOldRecords("F1", "2019K880.12", {Record(400)});
  env.WriteFile("new/F1/2019K990.1", std::string(1024, 'j'));  // January already begun
  env.WriteFile("new/F1/2019K990.12", std::string(1024, 'd'));  // December is asked about
  ctx.run.options.firm_items = 0;  // keep the log short
  ctx.run.options.module_items = 0;
  // One key only: z keeps December's target, while January must append without asking.
  env.console.Type("z");
  ASSERT_TRUE(ConvertFirm(ctx, "F1"));  // a second question would find no key
  EXPECT_EQ(env.console.pending(), 0u);
  EXPECT_TRUE(office.NewExists("F1", "2019K990.12"));
  EXPECT_FALSE(office.NewExists("F1", "2019K990.01"));
  std::string january = office.ReadNew("F1", "2019K990.1");
  // January's existing 1024 bytes stay at the front, with the copied month after them.
  EXPECT_EQ(january.substr(0, 1024), std::string(1024, 'j'));
  // Only January appends: December's target was asked about and kept.
  EXPECT_EQ(office.ReadNew("F1", "2019K990.12"), std::string(1024, 'd'));
}

TEST_F(ConvertFirmTest, ExtraFilesAreCopiedOnceLabelledAndChecked) {
  AddFirm("F1");
  office.WriteOld("F1", "A.DAT", "a");
  office.WriteOld("F1", "C.DAT", "c");
  // An empty line of the list file is an empty name: nothing, not a word.
  ctx.run.extra_files = {"A.DAT>B.DAT", "", "C.DAT", "..>x"};
  // Only the extra list runs; the other item groups are switched off.
  ctx.run.options.firm_items = 0;
  ctx.run.options.entries_2019 = 0;
  ctx.run.options.module_items = 0;
  ASSERT_TRUE(ConvertFirm(ctx, "F1"));
  EXPECT_EQ(office.ReadNew("F1", "B.DAT"), "a");
  EXPECT_EQ(office.ReadNew("F1", "C.DAT"), "c");
  std::string screen = ScreenText(env);
  std::size_t label = screen.find("Lista dodatkowa ....");
  ASSERT_NE(label, std::string::npos);
  // The label is written once for the whole list, not once per entry.
  EXPECT_EQ(screen.find("Lista dodatkowa ....", label + 1), std::string::npos);
  EXPECT_TRUE(Has(screen, "Niepoprawna nazwa pliku .."));
  // Only the .. entry is reported; the empty line gives no message.
  EXPECT_EQ(screen.find("Niepoprawna"), screen.rfind("Niepoprawna"));
}

TEST(ConvertFirmPaths, LongOldDirectoryIsWrittenCutToPath2018WithAWarning) {
  TestEnv env;
  Context& ctx = env.ctx;
  ctx.run.options.firm_items = 0x1;  // the firm's description, nothing else
  ctx.run.options.entries_2019 = 0;
  ctx.run.options.module_items = 0;
  // This deep source root makes the firm directory longer than 40 characters, as the assertion
  // below checks.
  const std::string deep = "biuro rachunkowe/oddzial drugi/RUR_2018/";
  ctx.run.paths.source_root = env.Path(deep);
  ctx.run.paths.target_root = env.Path("new/");
  env.WriteFile("new/.keep", "");
  Record settings(512);
  settings.U8(3, 13);
  for (const char* firm : {"FIRMA1", "FIRMA2"}) {
    env.WriteFile(deep + firm + "/_qz_rur.rek", std::string(256, '\0'));
    // One settings record plus 1024 zero bytes gives the three 512-byte records the annual
    // settings need.
    env.WriteFile(deep + firm + "/2018_ROK.REK", settings.str_bytes() + std::string(1024, '\0'));
  }
  const Text old_dir = env.Path(deep + "FIRMA1");
  ASSERT_GT(old_dir.size(), 40u);

  ASSERT_TRUE(ConvertFirm(ctx, "FIRMA1"));
  const std::string desc = env.ReadFile("new/FIRMA1/FIRMATXT.INI");
  // PATH2018 holds the first 40 characters of the old directory, ended by CRLF.
  EXPECT_NE(desc.find("PATH2018=" + old_dir.substr(0, 40) + "\r\n"), std::string::npos);
  const std::string screen = ScreenText(env);
  const std::size_t warning = screen.find("Uwaga! Firma FIRMA1: katalog dłuższy niż 40 znaków");
  ASSERT_NE(warning, std::string::npos);
  // The cut path follows the warning on screen; it is converted from CP852 so it can be found in
  // the UTF-8 screen text.
  EXPECT_NE(screen.find(Cp852ToUtf8(old_dir.substr(0, 40)), warning), std::string::npos);
  EXPECT_EQ(ctx.firm.cut_source_paths, 1);
  // Both lines in the error colour.
  int row = 1;
  while (env.Row(row).find("Uwaga! Firma FIRMA1") == std::string::npos) ++row;
  // The warning row and the row after it, which shows the cut path, both carry attribute 12.
  EXPECT_EQ(env.console.screen().AttrAt(1, row), 12);
  EXPECT_EQ(env.console.screen().AttrAt(3, row + 1), 12);

  // A directory that fits is written whole, without a word. It is named
  // relative to the test's directory, as no temporary directory of every
  // system has a path short enough.
  env.WriteFile("o/FIRMA2/_qz_rur.rek", std::string(256, '\0'));
  env.WriteFile("o/FIRMA2/2018_ROK.REK", settings.str_bytes() + std::string(1024, '\0'));
  // A relative root keeps the firm's path under 40 characters.
  ctx.run.paths.source_root = WithNativeSeparators("o/");
  bool converted = false;
  {
    // The relative root resolves against the test directory only while this scope lasts, so the
    // previous current directory is back before the checks.
    ScopedCurrentDir in_test_dir(Utf8Path(env.dir.native()));
    converted = ConvertFirm(ctx, "FIRMA2").carried;
  }
  ASSERT_TRUE(converted);
  const std::string short_desc = env.ReadFile("new/FIRMA2/FIRMATXT.INI");
  EXPECT_NE(short_desc.find("PATH2018=" + WithNativeSeparators("o/FIRMA2") + "\r\n"), std::string::npos);
  // BeginFirm does not clear cut_source_paths, so the count stays at 1 and shows that the second
  // firm added no cut.
  EXPECT_EQ(ctx.firm.cut_source_paths, 1);
}

TEST_F(ConvertFirmTest, PausePerFirmWaitsAfterTheLastLine) {
  AddFirm("F1");
  // Space answers the wait after the last line.
  ctx.run.options.pause_per_firm = true;
  env.console.Type("Space");
  ASSERT_TRUE(ConvertFirm(ctx, "F1"));
  EXPECT_EQ(env.console.pending(), 0u);
  EXPECT_TRUE(Has(ScreenText(env), "cdn - naciśnij dowolny klawisz."));
}

// A firm with a file for nearly every item of the table.
void WriteFullFirm(Office& office, const std::string& firm) {
  // Some old names differ from the names the run makes: baza_sp8 and baza_za8 become baza_sp9 and
  // baza_za9, 2019K880 becomes 2019K990, and 2019D401 becomes 2019D501.
  office.AddFirm(firm, PatternRecord(256, 7), Settings2018());
  office.WriteOld(firm, "FIRMATXT.INI", "[FIRMA]\r\nNAZWA=Test\r\n");
  office.WriteOldRecords(firm, "FIRMA_A8.REK", {PatternRecord(224, 1)});
  office.WriteOldRecords(firm, "baza_sp8.rek", {PatternRecord(160, 2)});
  office.WriteOldRecords(firm, "baza_za8.rek", {PatternRecord(160, 3)});
  office.WriteOld(firm, "baza_ff.txt", "F1=Sprzedaz\r\n");
  office.WriteOld(firm, "Notes.txt", "notatka\r\n");
  office.WriteOldRecords(firm, "BAZA_PP8.REK", {PatternRecord(432, 4)});
  office.WriteOld(firm, "ZUS_PEL.INI", "[ZUS]\r\n");
  office.WriteOldRecords(firm, "ESTUJ.REK", {Record(768)});
  office.WriteOld(firm, "BAZA_PP8.INI", "[PRZELEWY]\r\n");
  office.WriteOldRecords(firm, "BAZA_DW8.REK", {PatternRecord(784, 5)});
  office.WriteOldRecords(firm, "ODS_ZOB.REK", {Record(200)});
  office.WriteOldRecords(firm, "AUTOV26.REK", {Record(320)});
  office.WriteOldRecords(firm, "2019K880.1", {Record(400)});
  office.WriteOldRecords(firm, "2019SP.2", {Record(48)});
  office.WriteOldRecords(firm, "2019_NK8.REK", {PatternRecord(848, 6)});
  office.WriteOld(firm, "2019D401.001", std::string(896 + 448, 'd'));
  office.WriteOld(firm, "dokument.rek", "dok\r\n");
  office.WriteOldRecords(firm, "srodki.rek", {Record(39771)});
  // The stbazy record names MASZYNY in its 12-byte field at 51, matching the MASZYNY.REK file.
  office.WriteOldRecords(firm, "stbazy.rek", {Record(367).Str(51, 12, "MASZYNY")});
  office.WriteOldRecords(firm, "MASZYNY.REK", {Record(39771)});
  office.WriteOld(firm, "a.cel", "cel");
  office.WriteOldRecords(firm, "_2019/x.kst", {Record(572)});
  office.WriteOld(firm, "km__1.rek", "km");
  office.WriteOld(firm, "rur_import.xml", "<xml/>");
  office.WriteOld(firm, "EXTRA.DAT", "extra");
}

// An unattended run: every wait for a key is answered with "z" (keep).
struct UnattendedRun {
  TestEnv env;
  Office office{env};
  // Every wait is answered with kKeyZ, so overwrite questions keep their targets and the run never
  // stops for a key.
  AnsweringConsole console{kKeyZ};
  // The file system, clock and process are env's, with this console in place of env's.
  Platform platform{env.fs, console, env.clock, env.process};
  Context ctx{platform};
  // Copies the run settings, paths included, from env's context into the context built on the
  // answering console.
  UnattendedRun() { ctx.run = env.ctx.run; }
};

TEST(ConvertFirmRun, OldInstallationIsOnlyRenamedByHideConverted) {
  UnattendedRun run;
  WriteFullFirm(run.office, "F1");
  run.ctx.run.extra_files = {"EXTRA.DAT"};
  run.ctx.run.options.hide_converted = true;
  run.ctx.run.options.module_items = 0xFFFF;
  run.ctx.run.options.pause_per_firm = true;
  // Snapshot of the old installation before the run.
  auto before = run.office.SnapshotOld();

  ASSERT_TRUE(ConvertFirm(run.ctx, "F1"));

  for (auto& [name, bytes] : before) {
    // The expected old state: only these two sources are renamed with a trailing ~, and every
    // other old file keeps its name and bytes.
    if (name == "old/F1/2019K880.1" || name == "old/F1/2019SP.2") name += "~";
  }
  // The renames can change the order, so the expectation is sorted before the comparison.
  std::sort(before.begin(), before.end());
  EXPECT_TRUE(run.office.SnapshotOld() == before);
  // Each item's target, under its new name where the item renames it.
  for (const char* made : {"2019_ROK.REK", "FIRMA_A8.REK", "baza_sp9.rek", "baza_za9.rek",
                           "baza_ff.txt", "Notes.txt", "BAZA_PP8.REK", "ZUS_PEL.INI",
                           "ESTUJ.REK", "BAZA_PP8.INI", "BAZA_DW8.REK", "ODS_ZOB.REK",
                           "AUTOV26.REK", "2019K990.1", "2019SP.2", "2019_NK8.REK",
                           "2019D501.001", "dokument.rek", "srodki.rek", "stbazy.rek",
                           "MASZYNY.REK", "a.cel", "_2019/x.kst", "km__1.rek",
                           "rur_import.xml", "EXTRA.DAT"}) {
    EXPECT_TRUE(run.office.NewExists("F1", made)) << made;
  }
}

TEST(ConvertFirmRun, FailingItemsStillEnterTheFirm) {
  UnattendedRun run;
  WriteFullFirm(run.office, "F1");
  // The firm description is left out: a description that cannot be written
  // stops the whole run by design.
  run.ctx.run.options.firm_items = 0xFFFE;
  // The unfinished mark and the new year marker are the first files made;
  // everything after them fails, and the firm's errors are counted.
  run.env.fs.FailFrom(FsOp::kCreate, 3, dos::kAccessDenied);
  FirmConversion done = ConvertFirm(run.ctx, "F1");
  // The firm is carried despite the failures, and each failed item counted errors.
  EXPECT_TRUE(done);
  EXPECT_GT(done.errors, 5);
  run.env.fs.Clear();
  EXPECT_TRUE(run.office.NewExists("F1", "_qz_rur.rek"));
  // QZ18-19.NDK is the unfinished mark; it stays because the caller clears it only once the firm
  // is listed.
  EXPECT_TRUE(run.office.NewExists("F1", "QZ18-19.NDK"));
  // Empty, so that removing it frees no blocks the disk must discard.
  EXPECT_EQ(run.office.ReadNew("F1", "QZ18-19.NDK"), "");
  // A later create failed, so this target is absent.
  EXPECT_FALSE(run.office.NewExists("F1", "BAZA_PP8.REK"));
  // Each failure waited for a key, which the answering console supplied.
  EXPECT_GT(run.console.answers(), 5);
}

}  // namespace
}  // namespace qz
