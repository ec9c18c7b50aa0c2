/*
 * Runs DetectFirms against a TestEnv whose file system holds an old installation under "2018/" and
 * a new one under "2019/". The tests check which firms reach the table and in what order, the log
 * lines, that every typed key was consumed, and which outcome list each left-out firm lands in.
 * FailNth injects failures into searches, reads, size queries and opens. A child process holds the
 * list open to drive the waiting path. Further tests cover how SetFirmListName chooses the list
 * name, the key built by FirmListKey, and that FirmListFile::Compare agrees with comparing
 * upper-cased keys.
 */
#include "firms/detect_firms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firms/firm_list.h"
#include "platform/exit_request.h"
#include "run/context.h"
#include "support/child_process.h"
#include "support/test_env.h"
#include "text/cp852.h"
#include "text/polish.h"

namespace qz {
namespace {

std::string FirmRec(const Text& name, const Text& dir, const Text& info = "") {
  // Every byte is first filled with one fixed byte, so bytes outside the three fields written
  // below are neither blanks nor zeros.
  std::string r(firm_list::kRecordSize, '\x55');
  Bytes b(reinterpret_cast<uint8_t*>(r.data()), r.size());
  PutText(b, firm_list::kNameOff, firm_list::kNameMax, name);
  PutText(b, firm_list::kDirOff, firm_list::kDirMax, dir);
  PutText(b, firm_list::kInfoOff, firm_list::kInfoMax, info);
  return r;
}

/// An office with the old installation in "2018/" and the new in "2019/".
struct Office : TestEnv {
  Context& run = ctx;

  Office() {
    run.run.paths.source_root = Path("2018/");
    run.run.paths.target_root = Path("2019/");
    // The new installation's root exists even when no firm directory is made in it.
    WriteFile("2019/.keep", "");
  }
  void List(const std::vector<std::string>& recs, const std::string& name = "SPISFIRM.DAT") {
    std::string bytes;
    for (const std::string& r : recs) bytes += r;
    WriteFile("2018/" + name, bytes);
  }
  // A directory is made by writing an empty .keep file inside it.
  void Dir(const std::string& path) { WriteFile(path + "/.keep", ""); }
  /// The log lines from the top of the log area, trailing blanks cut.
  std::vector<Text> LogLines() { return qz::LogLines(run.log, 3); }
  std::vector<Text> Names(FirmTable& table) {
    std::vector<Text> out;
    for (int32_t i = 1; i <= table.count(); ++i) {
      FirmEntry* e = FirmAt(table, i);
      // Every firm that reaches the table must come out selected.
      EXPECT_TRUE(e->selected);
      out.push_back(FirmName(e->record));
    }
    return out;
  }
};

int ExitCodeOf(Office& office, FirmTable& table) {
  try {
    DetectFirms(office.run, table);
  } catch (const ExitRequest& e) {
    return e.code;
  }
  // -1 when DetectFirms returns normally, so a test that expects code 1 fails.
  return -1;
}

TEST(DetectFirms, ExplainsEveryFirmLeftOut) {
  Office o;
  o.List({FirmRec("Alfa", "FA"), FirmRec("Beta", "FB"), FirmRec("Gamma", "FC"),
          FirmRec("Delta", "FD"), FirmRec("Epsilon", "FE")});
  // Beta's old directory is "fb" in lower case, but its target FB is found first and has no
  // unfinished mark, so the source is never searched. Gamma has no source directory, which sets
  // the repair request and its key wait.
  for (const char* d : {"2018/FA", "2018/fb", "2019/FB", "2018/FD", "2018/FE"}) o.Dir(d);
  o.console.Type("Enter");
  FirmTable table;
  DetectFirms(o.run, table);
  EXPECT_EQ(o.Names(table), (std::vector<Text>{"Alfa", "Delta", "Epsilon"}));
  EXPECT_EQ(o.LogLines(), (std::vector<Text>{
                              "ROZPOZNANIE ŚRODOWISKA PRACY RUR 2018"_cp,
                              "",
                              "Odnaleziono katalog docelowy FB dla firmy Beta",
                              "Brak katalogu zródłowego    FC dla firmy Gamma"_cp,
                              "Napraw plik SPISFIRM.DAT !",
                          }));
  // No keys are left, so the one typed Enter was consumed by the single wait after the repair
  // line.
  EXPECT_EQ(o.console.pending(), 0u);
  // The run's summary names them.
  EXPECT_EQ(o.run.firms.outcomes.already_present, std::vector<Text>{"Beta (FB)"});
  EXPECT_EQ(o.run.firms.outcomes.missing_dir, std::vector<Text>{"Gamma (FC)"});
  EXPECT_TRUE(o.run.firms.outcomes.unsafe_name.empty());
}

TEST(DetectFirms, DirectoryNamesThatLeaveTheDataRootAreRefused) {
  Office o;
  o.Dir("2018/OK");
  o.Dir("2018/a/b");
  // Each of the nine refused names fails IsPlainDirName before any search. This holds even for
  // "a/b", which exists as a directory, and for the embedded NUL in "OK\0X". Only "Dobra" remains.
  o.List({FirmRec("Pusta", ""), FirmRec("Kropka", "."), FirmRec("Wyzej", ".."),
          FirmRec("Ukosnik", "a/b"), FirmRec("Odwrotny", "a\\b"), FirmRec("Dysk", "C:"),
          FirmRec("Gwiazdka", "O*"), FirmRec("Pytajnik", "O?"),
          FirmRec("Zero", Text("OK\0X", 4)), FirmRec("Dobra", "OK")});
  o.console.Type("Enter");
  FirmTable table;
  DetectFirms(o.run, table);
  EXPECT_EQ(o.Names(table), std::vector<Text>{"Dobra"});
  EXPECT_EQ(o.LogLines(), (std::vector<Text>{
                              "ROZPOZNANIE ŚRODOWISKA PRACY RUR 2018"_cp,
                              "",
                              "Niepoprawny katalog  dla firmy Pusta",
                              "Niepoprawny katalog . dla firmy Kropka",
                              "Niepoprawny katalog .. dla firmy Wyzej",
                              "Niepoprawny katalog a/b dla firmy Ukosnik",
                              "Niepoprawny katalog a\\b dla firmy Odwrotny",
                              "Niepoprawny katalog C: dla firmy Dysk",
                              "Niepoprawny katalog O* dla firmy Gwiazdka",
                              "Niepoprawny katalog O? dla firmy Pytajnik",
                              "Niepoprawny katalog " + Text("OK\0X", 4) + " dla firmy Zero",
                              "Napraw plik SPISFIRM.DAT !",
                          }));
  EXPECT_EQ(o.run.firms.outcomes.unsafe_name.size(), 9u);
  // The label format is "name (dir)".
  EXPECT_EQ(o.run.firms.outcomes.unsafe_name[1], "Kropka (.)");
}

// A directory of the new installation with the unfinished mark is a firm
// that an earlier run began: it is offered again, on a line of its own. A
// second firm whose directory differs from an earlier one's only in letter
// case would be merged into it; a directory that cannot be looked for says
// nothing about the firm. Both are left out with a line that says why.
TEST(DetectFirms, UnfinishedFirmsAreOfferedAndClashingOnesLeftOut) {
  Office o;
  // FA and fa both exist, so only the upper-cased comparison separates the two Alfa firms. The
  // marked 2019/FB makes Beta unfinished, and its source exists, so it is added.
  for (const char* d : {"2018/FA", "2018/fa", "2018/FB", "2018/FC", "2019/FB", "2018/FD"}) o.Dir(d);
  o.WriteFile("2019/FB/QZ18-19.NDK", "");
  o.List({FirmRec("Alfa", "FA"), FirmRec("Alfa bis", "fa"), FirmRec("Beta", "FB"),
          FirmRec("Gamma", "FC"), FirmRec("Delta", "FD")});
  // A search of 2019/FC fails. Gamma is logged and skipped without setting repair; the repair line
  // comes from the case clash.
  o.fs.FailNth(FsOp::kFind, 1, dos::kGeneralFailure, "2019/FC");
  o.console.Type("Enter Enter");
  FirmTable table;
  DetectFirms(o.run, table);
  EXPECT_EQ(o.Names(table), (std::vector<Text>{"Alfa", "Beta", "Delta"}));
  // FirmAt counts from 1: Alfa is entry 1 and Beta entry 2.
  EXPECT_FALSE(FirmAt(table, 1)->unfinished);
  EXPECT_TRUE(FirmAt(table, 2)->unfinished);
  EXPECT_EQ(o.LogLines(), (std::vector<Text>{
                              "ROZPOZNANIE ŚRODOWISKA PRACY RUR 2018"_cp,
                              "",
                              "Katalog fa dla firmy Alfa bis jest katalogiem firmy Alfa",
                              "Niedokończona konwersja     FB dla firmy Beta"_cp,
                              "Błąd wyszukiwania pliku "_cp + o.Path("2019/FC") + " (błąd 31)"_cp,
                              "Napraw plik SPISFIRM.DAT !",
                          }));
  EXPECT_EQ(o.console.pending(), 0u);
}

TEST(DetectFirms, ShortTailIgnoredAndUnreadableRecordReported) {
  Office o;
  o.Dir("2018/F1");
  o.Dir("2018/F2");
  o.Dir("2018/F3");
  o.List({FirmRec("Jeden", "F1"), FirmRec("Dwa", "F2"), FirmRec("Trzy", "F3")});
  // 250 bytes hold 250 / 103 = 2 whole records; the remaining 44 bytes do not count as a record.
  o.WriteFile("2018/SPISFIRM.DAT", o.ReadFile("2018/SPISFIRM.DAT").substr(0, 250));
  FirmTable table;
  DetectFirms(o.run, table);  // 250 bytes: two records, the last 44 bytes ignored
  EXPECT_EQ(o.Names(table), (std::vector<Text>{"Jeden", "Dwa"}));

  Office p;
  p.Dir("2018/F1");
  p.Dir("2018/F3");
  p.List({FirmRec("Jeden", "F1"), FirmRec("Dwa", "F2"), FirmRec("Trzy", "F3")});
  // The second read fails, so record 2 is logged and skipped. Record 3 is still read because each
  // record is found by its own seek.
  p.fs.FailNth(FsOp::kRead, 2, dos::kReadFault);
  FirmTable t2;
  DetectFirms(p.run, t2);
  EXPECT_EQ(p.Names(t2), (std::vector<Text>{"Jeden", "Trzy"}));
  EXPECT_EQ(p.LogLines().back(), "Błąd odczytu rekordu 2 pliku "_cp + p.Path("2018/SPISFIRM.DAT"));
}

TEST(DetectFirms, UnusableListEndsTheRunWithCodeOne) {
  {
    Office o;  // empty: the reason, a key press, the end
    // An empty list gives size 0 and so zero records.
    o.List({});
    o.console.Type("Enter");
    FirmTable table;
    EXPECT_EQ(ExitCodeOf(o, table), 1);
    EXPECT_EQ(o.LogLines().back(), "Zerowa długość pliku SPISFIRM.DAT"_cp);
    EXPECT_EQ(o.console.pending(), 0u);
  }
  {
    // No list is written, so the open fails.
    Office o;  // missing: the reason and an error box
    o.console.Type("Enter");
    FirmTable table;
    EXPECT_EQ(ExitCodeOf(o, table), 1);
    EXPECT_EQ(o.LogLines().back(), "Błąd otwarcia/dostępu do pliku "_cp + o.Path("2018/SPISFIRM.DAT"));
    EXPECT_EQ(o.console.pending(), 0u);
  }
  {
    Office o;  // size unreadable
    o.List({FirmRec("Jeden", "F1")});
    o.fs.FailNth(FsOp::kSize, 1, dos::kReadFault);
    o.console.Type("Enter");
    FirmTable table;
    EXPECT_EQ(ExitCodeOf(o, table), 1);
    EXPECT_EQ(o.LogLines().back(), "Błąd okreslenia długości pliku SPISFIRM.DAT"_cp);
  }
  {
    // Held open by another instance: the exclusive open is tried a cycle at
    // a time, asking whether to wait on; the user waits once, then gives up.
    Office o;
    o.List({FirmRec("Jeden", "F1")});
    const Text path = o.Path("2018/SPISFIRM.DAT");
    ChildProcess other([&] {
      std::unique_ptr<File> f;
      if (o.real_fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 1;
      // Release keeps the destructor from closing the handle.
      f.release();
      return 0;
    });
    ASSERT_EQ(other.Result(), 0);
    // "t" waits one more cycle, "n" gives up, and Enter closes the error box. The 60 opens are the
    // two cycles of tries.
    o.console.Type("t n Enter");
    FirmTable table;
    EXPECT_EQ(ExitCodeOf(o, table), 1);
    EXPECT_EQ(o.console.pending(), 0u);
    EXPECT_EQ(o.fs.calls(FsOp::kOpen), 60);
  }
}

TEST(DetectFirms, NoQualifyingFirmLeavesAnEmptyTable) {
  Office o;
  // F1 has no source directory, so both the empty-table line and the repair line wait for a key.
  o.List({FirmRec("Jeden", "F1")});
  o.console.Type("Enter Enter");
  FirmTable table;
  DetectFirms(o.run, table);
  EXPECT_EQ(table.count(), 0);
  std::vector<Text> lines = o.LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Zerowa ilość odczytanych firm"_cp);
  EXPECT_EQ(lines.back(), "Napraw plik SPISFIRM.DAT !");
}

TEST(DetectFirms, AtMost2048Firms) {
  Office o;
  std::vector<std::string> recs;
  for (int i = 0; i < 3000; ++i) {
    recs.push_back(FirmRec("Firma " + std::to_string(i), "F" + std::to_string(i)));
    // Directories exist for F0..F2048. The table fills with F0..F2047, and the check at record
    // 2049 stops the loop before F2048 or any later record is looked at.
    if (i <= 2048) o.Dir("2018/F" + std::to_string(i));
  }
  o.List(recs);
  FirmTable table;
  DetectFirms(o.run, table);
  EXPECT_EQ(table.count(), 2048);
  EXPECT_EQ(FirmName(FirmAt(table, 2048)->record), "Firma 2047");
  EXPECT_EQ(FirmAt(table, 2049), nullptr);
  EXPECT_EQ(o.LogLines().back(), "Przekroczona maksymalna ilość firm 2048"_cp);
}

TEST(FirmListName, SwitchThenEnvironmentThenDefault) {
  struct Case {
    std::vector<Text> args;
    Text env;
    Text expected;
  };
  // A switch beats the environment. Its prefix matches in any case and after "-" as well as "/".
  // An empty switch value falls back to the environment. The first switch wins, and a long name is
  // cut to 12 characters, so "BARDZODLUGANAZWA.DAT" becomes "BARDZODLUGAN". With neither, the
  // default stays.
  const std::vector<Case> cases = {
      {{"qz", "/data/2019/"}, "", "SPISFIRM.DAT"},
      {{"qz", "/data/2019/", "/kprspis:FIRMY.DAT"}, "ENV.DAT", "FIRMY.DAT"},
      {{"qz", "-KprSpis:Inne.dat"}, "", "Inne.dat"},
      {{"qz", "/kprspis:"}, "ENV.DAT", "ENV.DAT"},
      {{"qz"}, "ENV.DAT", "ENV.DAT"},
      {{"qz", "/kprspis:BARDZODLUGANAZWA.DAT", "/kprspis:DRUGI.DAT"}, "", "BARDZODLUGAN"},
  };
  for (const Case& c : cases) {
    Office o;
    o.process.args = c.args;
    if (!c.env.empty()) o.process.env["KPRSPIS"] = c.env;
    SetFirmListName(o.run);
    EXPECT_EQ(o.run.firms.list_name, c.expected);
  }

  Office o;  // the name found is the one every message uses
  o.process.args = {"qz", "/kprspis:FIRMY.DAT"};
  SetFirmListName(o.run);
  o.List({FirmRec("Jeden", "F1")}, "FIRMY.DAT");
  o.console.Type("Enter Enter");
  FirmTable table;
  DetectFirms(o.run, table);
  EXPECT_EQ(o.LogLines().back(), "Napraw plik FIRMY.DAT !");
}

TEST(FirmListKey, NameDirAndInfoPadded) {
  std::string r = FirmRec("Łódź"_cp, "LODZ", "info");
  ConstBytes rec(reinterpret_cast<const uint8_t*>(r.data()), r.size());
  Text key = FirmListKey(rec);
  // 66 characters: the three fields padded to full width plus two separating blanks. In code page
  // 852 the Polish name takes four single bytes.
  EXPECT_EQ(key.size(), 66u);
  EXPECT_EQ(key, "Łódź"_cp + Text(27, ' ') + " LODZ     info" + Text(21, ' '));
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

TEST(FirmListFile, CompareInPlaceMatchesTheKeyOrder) {
  TestEnv env;
  FirmListFile list(env.ctx, env.Path("SPISFIRM.DAT"));
  const std::vector<std::string> recs = {
      FirmRec("Łódź"_cp, "A", ""),  FirmRec("Lódź"_cp, "A", ""), FirmRec("lódź"_cp, "A", ""),
      FirmRec("LÓDŹ"_cp, "A", "x"), FirmRec("Lodz", "B", ""),      FirmRec("Lodz ", "B", ""),
      FirmRec("Żuk"_cp, "", ""),     FirmRec("Źle"_cp, "", ""),     FirmRec("a_b", "", ""),
      FirmRec("a b", "", ""),        FirmRec("", "", ""),           FirmRec("Zz", "Q", "ą"_cp),
      FirmRec("Zz", "Q", "Ą"_cp)};
  for (const std::string& a : recs) {
    for (const std::string& b : recs) {
      ConstBytes ra(reinterpret_cast<const uint8_t*>(a.data()), a.size());
      ConstBytes rb(reinterpret_cast<const uint8_t*>(b.data()), b.size());
      // All 169 ordered pairs of the 13 records are compared. They include names that differ only
      // in case, a trailing blank that pads to the same key, empty fields and Polish letters.
      EXPECT_EQ(list.Compare(ra, rb),
                ComparePL(UpperPL(FirmListKey(ra)), UpperPL(FirmListKey(rb))))
          << FirmListKey(ra) << " / " << FirmListKey(rb);
    }
  }
}

}  // namespace
}  // namespace qz
