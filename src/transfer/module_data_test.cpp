/*
 * Tests the asset and mileage copying on a fixture office for firm "F1". The fixture creates
 * "new/F1/.keep" and calls BeginFirm. Each test writes old records, runs one copy function, and
 * checks the new files, the screen text, and how many file-system calls of each kind the test env
 * counted.
 */
#include "transfer/module_data.h"

#include <string>

#include <gtest/gtest.h>

#include "run/context.h"
#include "support/fixture.h"
#include "support/test_env.h"
#include "text/cp852.h"
#include "transfer/convert_firm.h"

namespace qz {
namespace {

using fixture::Office;
using fixture::PatternRecord;
using fixture::Record;
using fixture::ScreenText;

struct ModuleTest : ::testing::Test {
  ModuleTest() {
    env.WriteFile("new/F1/.keep", "");
    BeginFirm(env.ctx, "F1");
  }
  bool Shows(const std::string& text) { return ScreenText(env).find(text) != std::string::npos; }

  TestEnv env;
  Office office{env};
};

// An asset record whose texts are within their maximum, with a few bytes
// outside every text set.
Record AssetRecord() {
  // The bytes at 0 and 39770 lie outside every text set, so they must come through unchanged.
  Record r(kAssetRecordSize);
  return r.U8(0, 0x55).Str(65, 60, "Tokarka").Str(2075, 30, "styczeń 1985").U8(39770, 0xAA);
}

Record BaseListEntry(const std::string& name) {
  Record r = PatternRecord(367, 8);
  return r.Str(0, 50, "Opis bazy").Str(51, 12, name).Str(64, 50, "Uwagi");
}

TEST_F(ModuleTest, FurtherAssetBasesAreCopiedWithTheAssetHook) {
  // The five entries cover a lowercase "srodki" that is skipped, a plain name that is copied, a
  // relative path and a drive name that are refused, and an empty name that becomes ".REK".
  office.WriteOldRecords("F1", "stbazy.rek",
                         {BaseListEntry("srodki"), BaseListEntry("MASZYNY"),
                          BaseListEntry("../POZA"), BaseListEntry("C:BAZA"), BaseListEntry("")});
  Record asset = AssetRecord();
  // The text at 4 holds at most 60 characters, so the hook cuts the value 61 to 60, as the
  // expected record shows.
  asset.U8(4, 61);  // over-long name: cut by the hook
  office.WriteOldRecords("F1", "srodki.rek", {asset});
  office.WriteOldRecords("F1", "MASZYNY.REK", {asset});
  // A file is placed where "../POZA.REK" would lead, and the test checks that nothing reaches
  // "new/POZA.REK".
  env.WriteFile("old/POZA.REK", asset.str_bytes());

  CopyAssetBases(env.ctx);

  EXPECT_FALSE(office.NewExists("F1", "srodki.rek"));
  std::vector<Record> out = office.ReadNewRecords("F1", "MASZYNY.REK", kAssetRecordSize);
  ASSERT_EQ(out.size(), 1u);
  Record want = asset;
  want.U8(4, 60);
  EXPECT_TRUE(out[0] == want);
  EXPECT_FALSE(env.Exists("new/POZA.REK"));
  EXPECT_TRUE(Shows("Niepoprawna nazwa pliku ../POZA.REK"));
  EXPECT_TRUE(Shows("Niepoprawna nazwa pliku C:BAZA.REK"));
  // An empty name asks for ".REK", which is missing, as any source can be.
  const std::string missing = "Brak pliku źródłowego " + Cp852ToUtf8(env.Path("old/F1/.REK"));
  EXPECT_TRUE(Shows(missing));
  int row = 1;
  while (row < 25 && env.Row(row).find(missing) == std::string::npos) ++row;
  EXPECT_EQ(env.console.screen().AttrAt(1, row), 14);
}

TEST_F(ModuleTest, AssetModuleCarriesItsFilesAndBases) {
  office.WriteOld("F1", "dokument.rek", "linia 1\r\nlinia 2\r\n");
  office.WriteOldRecords("F1", "wyposaz.rek", {AssetRecord(), AssetRecord()});
  office.WriteOldRecords("F1", "stbazy.rek", {BaseListEntry("MASZYNY")});
  office.WriteOldRecords("F1", "MASZYNY.REK", {AssetRecord()});
  CopyAssetModule(env.ctx);
  EXPECT_EQ(office.ReadNew("F1", "dokument.rek"), "linia 1\r\nlinia 2\r\n");
  // Texts within their maximum pass unchanged, so each new file equals the old one byte for byte.
  EXPECT_TRUE(office.ReadNew("F1", "wyposaz.rek") == office.ReadOld("F1", "wyposaz.rek"));
  EXPECT_TRUE(office.ReadNew("F1", "stbazy.rek") == office.ReadOld("F1", "stbazy.rek"));
  EXPECT_TRUE(office.ReadNew("F1", "MASZYNY.REK") == office.ReadOld("F1", "MASZYNY.REK"));
}

TEST_F(ModuleTest, FolderIsMadeBeforeTheFirstFileOfEitherGroup) {
  Record wyj = PatternRecord(128, 3);
  // The value at 24 is one over its 35 and is cut to 35; the value at 60 already fits.
  wyj.U8(24, 36).U8(60, 35);
  office.WriteOldRecords("F1", "_2019/trasa.wyj", {wyj});
  CopyMileageTrion(env.ctx);
  std::vector<Record> out = office.ReadNewRecords("F1", "_2019/trasa.wyj", 128);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].u8(24), 35);
  // Only the "*.wyj" group has a file, and the folder is made exactly once.
  EXPECT_EQ(env.fs.calls(FsOp::kMakeDir), 1);
}

TEST_F(ModuleTest, FolderThatCannotBeMadeIsReportedPerGroup) {
  office.WriteOldRecords("F1", "_2019/a.kst", {PatternRecord(572, 1)});
  office.WriteOldRecords("F1", "_2019/b.wyj", {PatternRecord(128, 1)});
  // Every MakeDir from the first call on fails with access denied, so neither group can make the
  // folder.
  env.fs.FailFrom(FsOp::kMakeDir, 1, dos::kAccessDenied);
  CopyMileageTrion(env.ctx);
  env.fs.Clear();
  EXPECT_FALSE(office.NewExists("F1", "_2019"));
  EXPECT_EQ(env.fs.calls(FsOp::kMakeDir), 2);  // the second group tries again
  EXPECT_TRUE(Shows("Błąd utworzenia folderu "));
}

TEST_F(ModuleTest, GroupsWithoutFilesMakeNoFolder) {
  CopyMileageTrion(env.ctx);
  CopyMileageQz(env.ctx);
  EXPECT_FALSE(office.NewExists("F1", "_2019"));
  // With no source files, not a single file is created.
  EXPECT_EQ(env.fs.calls(FsOp::kCreate), 0);
}

}  // namespace
}  // namespace qz
