/*
 * Tests the global data stage against a fixture office whose old program directory #BIN980 holds
 * every office-wide file. Each test picks items through `GlobalItems`, runs `TransferGlobalData`,
 * then reads the new directory #BIN990 and the screen. Converted files are compared with the same
 * converter run on the source pattern, and copied files with the old bytes. The screen labels show
 * which items ran and in what order.
 */
#include "transfer/global_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exit_request.h"
#include "support/fixture.h"
#include "support/test_env.h"
#include "text/cp852.h"
#include "transfer/global_records.h"
#include "transfer/payroll_convert.h"

namespace qz {
namespace {

using fixture::JoinRecords;
using fixture::PatternRecord;
using fixture::Record;

constexpr char kOld[] = "#BIN980";
constexpr char kNew[] = "#BIN990";

// An old program directory holding every office-wide file.
class GlobalDataTest : public ::testing::Test {
 protected:
  // The address record gets a name at 5 so the text pass can be seen. The operator record is
  // scrambled before it is written, because the file holds it in scrambled form.
  GlobalDataTest() : office(env) {
    Record address = PatternRecord(480, 1);
    address.Str(5, 36, "Nowak Jan");
    Record op = PatternRecord(512, 2);
    // Rights group 3 (133 + 2 * 3 = 139) holds bit 4 alone, and group 5 (143) holds nothing.
    op.U16(139, 0x0004).U16(143, 0);
    ScrambleOperatorRecord(op.bytes());
    // Two address records, only the first of them named.
    Old("baza_ad8.rek", JoinRecords({address, PatternRecord(480, 9)}));
    Old("baza_us8.rek", JoinRecords({address}));
    Old("rur_2018.ini", "[RUR]\r\nrok=2018\r\n");
    Old("baza_ff.txt", "F2=Zapłacono gotówką\r\n");
    Old("2018_BR.REK", PatternRecord(384, 4).str_bytes());
    Old("RUR_QZ.INI", "[DLL]\r\nImport=1\r\n");
    Old("2018spd.ini", "[PODATEK]\r\n");
    Old("2018_lp.cc", PatternRecord(2048, 5).str_bytes());
    Old("KOLORY.QZ", std::string(64, '\x17'));
    Old("OPERATOR.REK", op.str_bytes());
    Old("ZUS_PEL.INI", "[ZUS]\r\n");
    Old("UMOWY.INI", "[UMOWY]\r\n");
  }
  void Old(const std::string& name, const std::string& bytes) {
    office.WriteOld(kOld, name, bytes);
  }
  bool NewHas(const std::string& name) { return office.NewExists(kNew, name); }
  std::string New(const std::string& name) { return office.ReadNew(kNew, name); }
  // Screen lines, in order, that start with one of `labels`.
  std::vector<std::string> LabelsShown(const std::vector<std::string>& labels) {
    // Each row is matched against every label as a prefix, so the result follows the rows of the
    // screen.
    std::vector<std::string> shown;
    for (int row = 1; row <= 24; ++row) {
      std::string line = env.Row(row);
      for (const std::string& l : labels) {
        if (line.compare(0, l.size(), l) == 0) shown.push_back(l);
      }
    }
    return shown;
  }

  TestEnv env;
  fixture::Office office;
};

// Operators and ZUS contracts log no label, so they have no entry here.
const std::vector<std::string> kLabels = {
    "Globalna baza adresów",          "Konfigurator rur_2018.ini",
    "Baza urzedów skarbowych",        "Globale stale klawiszy F2..F10",
    "Dane biura do FRV",              "Konfigurator RUR_QZ.INI",
    "Zeszloroczne stale podatkowe",   "Globale ustawienia wynagrodzen",
    "Ustawienia kolorów",             "cdn - nacisnij dowolny klawisz."};

TEST_F(GlobalDataTest, DefaultItemsRunInOrderAndWriteTheirFiles) {
  // The pause keeps the log from being cleared before the screen is read.
  env.ctx.run.options.pause_per_firm = true;
  // The run stops at the pause, with the stage's log still on the screen.
  EXPECT_THROW(TransferGlobalData(env.ctx), ScriptExhausted);
  // The missing labels (year configurator, office data, tax constants) are the items that the
  // default options leave unticked.
  EXPECT_EQ(LabelsShown(kLabels),
            (std::vector<std::string>{"Globalna baza adresów", "Baza urzedów skarbowych",
                                      "Globale stale klawiszy F2..F10", "Konfigurator RUR_QZ.INI",
                                      "Globale ustawienia wynagrodzen", "Ustawienia kolorów",
                                      "cdn - nacisnij dowolny klawisz."}));

  std::vector<Record> addresses = office.ReadNewRecords(kNew, "baza_ad8.rek", 480);
  ASSERT_EQ(addresses.size(), 2u);
  // The converter sets byte 4: 0 for ordinary addresses, and 1 for the tax offices below.
  EXPECT_EQ(addresses[0].u8(4), 0);
  EXPECT_EQ(addresses[0].str(5), "Nowak Jan");
  std::vector<Record> offices = office.ReadNewRecords(kNew, "baza_us8.rek", 480);
  ASSERT_EQ(offices.size(), 1u);
  EXPECT_EQ(offices[0].u8(4), 1);

  EXPECT_EQ(New("baza_ff.txt"), office.ReadOld(kOld, "baza_ff.txt"));
  EXPECT_EQ(New("RUR_QZ.INI"), office.ReadOld(kOld, "RUR_QZ.INI"));
  EXPECT_EQ(New("KOLORY.QZ"), office.ReadOld(kOld, "KOLORY.QZ"));
  EXPECT_EQ(New("ZUS_PEL.INI"), office.ReadOld(kOld, "ZUS_PEL.INI"));
  EXPECT_EQ(New("UMOWY.INI"), office.ReadOld(kOld, "UMOWY.INI"));
  std::string op_file = New("OPERATOR.REK");
  Record op(std::vector<uint8_t>(op_file.begin(), op_file.end()));
  // The scramble is an XOR with a fixed sequence, so applying it once more turns the stored record
  // back into plain form.
  ScrambleOperatorRecord(op.bytes());
  // Bit 4 without bit 16 in group 3 adds 16: 0x0004 | 0x0010 = 0x0014. Group 5 at 143 is 0, so bit
  // 8 is not added.
  EXPECT_EQ(op.u16(139), 0x0014);

  Record payroll = PatternRecord(2048, 5);
  ConvertPayrollSettings(payroll.bytes());
  EXPECT_EQ(New("2019_lp2.cc"), payroll.str_bytes());

  for (const char* absent : {"rur_2019.ini", "2019_BR.REK", "2018spd.ini"}) {
    EXPECT_FALSE(NewHas(absent)) << absent;
  }
}

TEST_F(GlobalDataTest, EveryItemTicked) {
  // 0x07FF sets all eleven item bits, 0x001 through 0x400.
  env.ctx.run.options.global_items = 0x07FF;
  Old("2019_lp.cc", PatternRecord(2048, 6).str_bytes());
  TransferGlobalData(env.ctx);
  EXPECT_EQ(New("rur_2019.ini"), office.ReadOld(kOld, "rur_2018.ini"));
  EXPECT_EQ(New("2018spd.ini"), office.ReadOld(kOld, "2018spd.ini"));
  std::vector<Record> br = office.ReadNewRecords(kNew, "2019_BR.REK", 384);
  ASSERT_EQ(br.size(), 1u);
  // The first of the four invoice numberings starts at 154.
  EXPECT_EQ(br[0].str(154), "/2019");
  // The old installation's own 2019 payroll settings win when they hold data.
  Record payroll = PatternRecord(2048, 6);
  ConvertPayrollSettings(payroll.bytes());
  EXPECT_EQ(New("2019_lp2.cc"), payroll.str_bytes());
  // The log below the header is emptied at the end of the stage.
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(env.Row(row), std::string(80, ' ')) << row;
}

TEST_F(GlobalDataTest, OnlyColoursTouchesNothingElse) {
  env.ctx.run.options.global_items = 0x0080;
  env.ctx.run.options.pause_per_firm = true;
  EXPECT_THROW(TransferGlobalData(env.ctx), ScriptExhausted);
  EXPECT_EQ(LabelsShown(kLabels), (std::vector<std::string>{"Ustawienia kolorów",
                                                            "cdn - nacisnij dowolny klawisz."}));
  EXPECT_EQ(New("KOLORY.QZ"), office.ReadOld(kOld, "KOLORY.QZ"));
  for (const char* absent : {"baza_ad8.rek", "baza_us8.rek", "baza_ff.txt", "RUR_QZ.INI",
                             "2019_lp2.cc", "OPERATOR.REK", "ZUS_PEL.INI", "UMOWY.INI"}) {
    EXPECT_FALSE(NewHas(absent)) << absent;
  }
}

TEST_F(GlobalDataTest, EmptyNew2019PayrollFallsBackTo2018) {
  env.ctx.run.options.global_items = 0x0040;
  // An empty 2019 file has size 0, which sends the payroll item to 2018_lp.cc.
  Old("2019_lp.cc", "");
  TransferGlobalData(env.ctx);
  Record payroll = PatternRecord(2048, 5);
  ConvertPayrollSettings(payroll.bytes());
  EXPECT_EQ(New("2019_lp2.cc"), payroll.str_bytes());
}

TEST_F(GlobalDataTest, MissingOldProgramDirectorySkipsTheStage) {
  // The fixture has no such directory, so the existence check finds it missing.
  env.ctx.run.paths.source_program_dir = "#BIN880";
  env.console.Type("Enter");  // closes the error box
  TransferGlobalData(env.ctx);
  EXPECT_FALSE(env.Exists("new/#BIN990"));
  std::string screen = fixture::ScreenText(env);
  EXPECT_NE(screen.find("Brak katalogu zródłowego " + Cp852ToUtf8(env.Path("old/#BIN880"))),
            std::string::npos)
      << screen;
  // No pending key left shows that the box read the Enter.
  EXPECT_EQ(env.console.pending(), 0u);
}

TEST_F(GlobalDataTest, NewProgramDirectoryThatCannotBeMadeEndsWithCodeOne) {
  // The first MakeDir fails with a code other than kFileExists, so no directory lookup follows.
  env.fs.FailNth(FsOp::kMakeDir, 1, dos::kAccessDenied);
  env.console.Type("Enter");
  try {
    TransferGlobalData(env.ctx);
    FAIL() << "the stage went on without its directory";
  } catch (const ExitRequest& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_FALSE(env.Exists("new/#BIN990"));
}

TEST_F(GlobalDataTest, ExistingTargetIsAskedAbout) {
  env.ctx.run.options.global_items = 0x0080;
  // The path climbs out of the old root, so the colours file already exists in the new program
  // directory.
  office.WriteOld("../new/#BIN990", "KOLORY.QZ", "stare");
  env.console.Type("Z");
  TransferGlobalData(env.ctx);
  // With the key Z typed as the answer to the question, the existing content "stare" is kept.
  EXPECT_EQ(New("KOLORY.QZ"), "stare");
}

}  // namespace
}  // namespace qz
