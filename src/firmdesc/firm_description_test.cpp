/*
 * Tests the carry of the firm description file, and the INI rules it rests on, against a test file
 * system. The Carry fixture writes an old and a new firm directory, runs CarryFirmDescription from
 * old/F1 into new/F1, and reads the result back, with Section and Value picking lines out of the
 * CR LF text. Tests make file searches, writes or locks fail through the fixture's file system or
 * a child process. They then check the output text, the log lines, the exit request and the queued
 * console keys.
 */
#include "firmdesc/firm_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmdesc/ini_file.h"
#include "platform/exit_request.h"
#include "run/context.h"
#include "support/child_process.h"
#include "support/test_env.h"
#include "text/cp852.h"

namespace qz {
namespace {

/// Two firm directories, "old/F1" and "new/F1", and the carry between them.
struct Carry : TestEnv {
  Carry() {
    // Makes new/F1 exist, so the target directory is there even when no target file is.
    WriteFile("new/F1/.keep", "");
  }
  void Old(const std::string& text) { WriteFile("old/F1/FIRMATXT.INI", text); }
  void New(const std::string& text) { WriteFile("new/F1/FIRMATXT.INI", text); }
  void Run() {
    CarryFirmDescription(ctx, Path("old/F1/FIRMATXT.INI"), Path("new/F1/FIRMATXT.INI"),
                         Path("old/F1"));
  }
  std::string Result() const { return ReadFile("new/F1/FIRMATXT.INI"); }
  /// The lines of the written file from "[name]" to the blank line after it.
  std::vector<std::string> Section(const std::string& name) const {
    std::string all = Result();
    std::size_t at = all.find("[" + name + "]\r\n");
    if (at == std::string::npos) return {};
    std::vector<std::string> lines;
    // A section's lines start after its header and end at a blank line or at the end of the text.
    std::size_t pos = all.find("\r\n", at) + 2;
    for (;;) {
      std::size_t end = all.find("\r\n", pos);
      if (end == std::string::npos || end == pos) break;
      lines.push_back(all.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }
  std::string Value(const std::string& section, const std::string& key) const {
    for (const std::string& l : Section(section)) {
      if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
    }
    return "<missing>";
  }
};

TEST(CarryFirmDescription, NewFileGetsEverySectionAndKeyInOrder) {
  Carry c;
  c.Run();  // no old file either: every key with its default
  std::vector<std::string> sections;
  std::string all = c.Result();
  // Finds each header at the start of the text or after CR LF; a match after CR LF points at the
  // CR, so at is moved past it, and the increment stops the next search from finding the same
  // header.
  for (std::size_t at = all.find('['); at != std::string::npos; at = all.find("\r\n[", at)) {
    if (all[at] != '[') at += 2;
    sections.push_back(all.substr(at + 1, all.find(']', at) - at - 1));
    ++at;
  }
  EXPECT_EQ(sections, (std::vector<std::string>{
                          "RUR", "URZEDY_SKARBOWE", "URZEDY_SKARBOWE_EKOD", "FIRMA", "BANKI",
                          "OSOBA_FIZYCZNA", "OSOBA_PRAWNA", "ORGAN_REJESTROWY", "ADRES_SIEDZIBY",
                          "ADRES_KOREPONDENCJA", "ADRES_ZAMIESZKANIA", "ADRES_DOKUMENTACJI",
                          "DZIALALNOSC", "UPOWAZNIONY", "RODO", "BR", "ZUS_ZxA", "ZIPA"}));
  // FAS comes last in RUR although it is the last key of the whole table: a key joins its own
  // section wherever it sits in the table.
  EXPECT_EQ(c.Section("RUR"),
            (std::vector<std::string>{"NAZWA_ZUS=", "INFO1=", "INFO2=", "INFO3=", "INFO4=",
                                      "INFO5=", "PATHXML=", "PRZEXML=",
                                      "PATH2018=" + c.Path("old/F1").substr(0, 40),
                                      "PATH2017=", "PATH2016=", "PATH2015=", "FAS=NIE"}));
  EXPECT_EQ(c.Section("URZEDY_SKARBOWE_EKOD"),
            (std::vector<std::string>{"VAT-7=", "PIT-4R=", "PIT-8AR=", "PIT-XX="}));
  // No DEF is given, so DEF reads 0 and the unset DEF_ZUS default becomes that 0.
  EXPECT_EQ(c.Value("BANKI", "DEF_ZUS"), "0");
  EXPECT_EQ(c.Value("BANKI", "DATA_ZBA"), "-");
  EXPECT_EQ(c.Value("OSOBA_FIZYCZNA", "INNY_RODZAJ"), " ");
  EXPECT_EQ(c.Value("ZUS_ZxA", "RENT2019"), "0");
  EXPECT_EQ(c.Value("ZUS_ZxA", "DRAIX02_2019"), [] {
    std::string s;
    for (int i = 0; i < 12; ++i) s += "$0000";
    return s;
  }());
  EXPECT_EQ(c.Section("ADRES_DOKUMENTACJI").size(), 13u);
  EXPECT_EQ(all.substr(all.size() - 4), "\r\n\r\n");
}

TEST(CarryFirmDescription, ValueForms) {
  Carry c;
  c.Old(
      "[firma]\r\n"
      "nip=123\r\n"
      "REGON=12345678901234567890\r\n"
      "[BANKI]\r\n"
      "DEF=2\r\n"
      "DATA_ZBA=5.1.2018\r\n"
      "[ADRES_SIEDZIBY]\r\n"
      "IAP=tak\r\n"
      "[ADRES_KOREPONDENCJA]\r\n"
      "KOD = 00-950\r\n"
      "[OSOBA_FIZYCZNA]\r\n"
      "DATA_URODZENIA=07.11.1967\r\n"
      "INNY_RODZAJ=Xyz\r\n"
      "[ZUS_ZxA]\r\n"
      "ZPWA_KOR=1\r\n"
      "RENT2018=70000\r\n"
      "RxA=17\r\n"
      "zwFGSP=!\r\n"
      "DRAIX02_2019=$0001$00FF$000A12345xxxxx\r\n"
      "[RUR]\r\n"
      "PATH2018=C:\\STARE\r\n"
      "  FAS=TAK   \r\n");
  c.Run();
  EXPECT_EQ(c.Value("FIRMA", "NIP"), "123");             // names match in any case
  EXPECT_EQ(c.Value("FIRMA", "REGON"), "12345678901234");  // cut to 14
  EXPECT_EQ(c.Value("BANKI", "DEF_ZUS"), "2");            // missing: the default bank
  EXPECT_EQ(c.Value("BANKI", "DATA_ZBA"), "-");           // not 10 characters
  EXPECT_EQ(c.Value("ADRES_SIEDZIBY", "IAP"), "TAK");
  EXPECT_EQ(c.Value("ADRES_KOREPONDENCJA", "KOD"), "");   // "KOD " is another key
  EXPECT_EQ(c.Value("OSOBA_FIZYCZNA", "DATA_URODZENIA"), "07-11-1967");
  EXPECT_EQ(c.Value("OSOBA_FIZYCZNA", "INNY_RODZAJ"), "X");
  EXPECT_EQ(c.Value("ZUS_ZxA", "ZPWA_KOR"), "NIE");
  EXPECT_EQ(c.Value("ZUS_ZxA", "RENT2018"), "0");  // above 65535
  EXPECT_EQ(c.Value("ZUS_ZxA", "RxA"), "17");
  EXPECT_EQ(c.Value("ZUS_ZxA", "zwFGSP"), "0");
  EXPECT_EQ(c.Value("ZUS_ZxA", "DRAIX02_2019").substr(0, 25), "$0001$00FF$000A$3039$0000");
  // The PATH key of the year before is replaced by the source directory, whatever the old file
  // held.
  EXPECT_EQ(c.Value("RUR", "PATH2018"), c.Path("old/F1").substr(0, 40));  // the field's 40
  EXPECT_EQ(c.Value("RUR", "FAS"), "TAK");

  Carry d;  // DEF_ZUS=31 also means "the default bank"; another value stays
  d.Old("[BANKI]\r\nDEF=4\r\nDEF_ZUS=31\r\n");
  d.Run();
  EXPECT_EQ(d.Value("BANKI", "DEF_ZUS"), "4");
  Carry e;
  e.Old("[BANKI]\r\nDEF=4\r\nDEF_ZUS=3\r\n");
  e.Run();
  EXPECT_EQ(e.Value("BANKI", "DEF_ZUS"), "3");
}

// A value cut at its capacity that would end in a blank or a control byte
// loses them: the file drops them when it is read, so the value carried
// would change the next time.
TEST(CarryFirmDescription, ACutValueReadsBackAsWritten) {
  Carry c;
  // REGON is cut to 14 characters and NIP to 13, which leaves a blank and two control bytes at the
  // ends; the cut values shed them.
  c.Old("[FIRMA]\r\nREGON=1234567890123 456\r\nNIP=12345678901\x01\x02Z\r\n");
  c.Run();
  EXPECT_EQ(c.Value("FIRMA", "REGON"), "1234567890123");
  EXPECT_EQ(c.Value("FIRMA", "NIP"), "12345678901");
  std::string first = c.Result();
  // Feeds the result back as the old file; a second carry must give the same bytes.
  c.Old(first);  // carried once more, it stays as it is
  c.Run();
  EXPECT_EQ(c.Result(), first);
}

// A search for either file that fails says nothing about it: the item is
// skipped with the file's name, and neither file is touched.
TEST(CarryFirmDescription, AFailedSearchSkipsTheItem) {
  // Runs once per file, failing only the first search on that path.
  for (const char* which : {"old/F1/FIRMATXT.INI", "new/F1/FIRMATXT.INI"}) {
    SCOPED_TRACE(which);
    Carry c;
    c.Old("[FIRMA]\r\nNIP=555\r\n");
    c.New("[FIRMA]\r\nNIP=1\r\nWLASNY=tak\r\n");
    c.fs.FailNth(FsOp::kFind, 1, dos::kGeneralFailure, which);
    c.console.Type("Enter");
    c.Run();
    // The target keeps its exact content, unknown key included, so nothing was written to it.
    EXPECT_EQ(c.Result(), "[FIRMA]\r\nNIP=1\r\nWLASNY=tak\r\n");
    EXPECT_EQ(c.console.pending(), 0u);
    EXPECT_EQ(LogLines(c.ctx.log, 1).back(), "Błąd wyszukiwania pliku "_cp + c.Path(which) + " (błąd 31)"_cp);
  }
}

TEST(CarryFirmDescription, ExistingTargetKeepsItsOwnLines) {
  Carry c;
  c.Old("[FIRMA]\r\nNIP=555\r\nNIEZNANY=nie przechodzi\r\n");
  // The target has a head comment, a header in other letter case, blank lines inside the section,
  // an indented key, an unknown key, a comment and a section of its own.
  c.New("; naglowek\r\n\r\n[Firma]\r\n\r\n  NIP=1\r\nX=Y\r\n; uwaga\r\n\r\n[WLASNA]\r\nA=B\r\n");
  c.Run();
  std::string all = c.Result();
  // The section keeps its header spelling and its own lines, loses its inner blank lines and
  // indent, takes the carried NIP, and gets the missing FIRMA keys appended at its end; the
  // table's other sections follow the target's own section.
  EXPECT_EQ(all.rfind("; naglowek\r\n\r\n[Firma]\r\nNIP=555\r\nX=Y\r\n; uwaga\r\nTYP=0\r\nREGON=\r\n\r\n"
                      "[WLASNA]\r\nA=B\r\n\r\n[RUR]\r\n",
                      0),
            0u)
      << all;
  EXPECT_EQ(all.find("NIEZNANY"), std::string::npos);
}

TEST(CarryFirmDescription, EqualTargetIsNotRewritten) {
  Carry c;
  // A blank character value is written as "KEY= ", which reads back as
  // empty, so the character keys hold letters here.
  c.Old("[FIRMA]\r\nNIP=555\r\n[OSOBA_FIZYCZNA]\r\nINNY_RODZAJ=P\r\n[ZUS_ZxA]\r\nDRAI01=1\r\n"
        "[ZIPA]\r\n04=N\r\n");
  c.Run();
  std::string first = c.Result();
  int writes = c.fs.calls(FsOp::kWrite);
  c.Run();
  // The target already equals what would be written, so the second run makes no write.
  EXPECT_EQ(c.fs.calls(FsOp::kWrite), writes);
  EXPECT_EQ(c.Result(), first);
}

TEST(CarryFirmDescription, FailedRewriteIsReportedAndTheRunGoesOn) {
  Carry c;
  // Only the first write fails; the test expects a log line, and no exception leaves Run.
  c.fs.FailNth(FsOp::kWrite, 1, dos::kDiskFull);
  c.Run();
  EXPECT_EQ(LogLines(c.ctx.log, 1).back(), "Błąd zapisu pliku "_cp + c.Path("new/F1/FIRMATXT.INI"));
}

TEST(CarryFirmDescription, TargetLockedElsewhereEndsTheRun) {
  Carry c;
  c.New("[FIRMA]\r\nNIP=1\r\n");
  const Text path = c.Path("new/F1/FIRMATXT.INI");
  // The child opens the target through the real file system and locks its first byte.
  ChildProcess other([&] {
    std::unique_ptr<File> f;
    if (c.real_fs.Open(path, Access::kReadWrite, Sharing::kDenyNone, &f) != 0) return 1;
    if (f->Lock(0, 1) != 0) return 2;
    // Releasing the pointer keeps the File from being destroyed here, so the open file and its
    // lock are not given up when the function returns.
    f.release();
    return 0;
  });
  ASSERT_EQ(other.Result(), 0);
  // The key that dismisses the error box the run shows before it ends.
  c.console.Type("Enter");
  try {
    c.Run();
    ADD_FAILURE() << "the run should end";
  } catch (const ExitRequest& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(c.console.pending(), 0u);
  other.Finish();
  EXPECT_EQ(c.Result(), "[FIRMA]\r\nNIP=1\r\n");
}

TEST(IniFile, HeadSectionAndWriteStringRules) {
  TestEnv env;
  // Holds a head section with a leading control byte and blanks, lone LF and lone CR line ends, a
  // duplicate key, an empty section name and a line without '='.
  env.WriteFile("a.ini", "\x01 top=1 \r\n[S]\n K=v\rK=w\r\n[]\r\nx\r\n");
  auto ini = IniFile::Open(env.fs, env.Path("a.ini"), true);
  ASSERT_NE(ini, nullptr);
  EXPECT_EQ(ini->ReadString("S", "k", "d"), "v");  // the first of two
  EXPECT_EQ(ini->ReadString("", "top", "d"), "d");  // the head section has no name
  // Section and key match in any letter case, and the value equals the stored one, so the file
  // stays unmodified.
  ini->WriteString("s", "K", "v");
  EXPECT_FALSE(ini->modified());
  ini->WriteString("s", "k", "V");  // case-sensitive value comparison
  EXPECT_TRUE(ini->modified());
  ini->WriteString("Nowa", "Q", "1");
  // The changed line takes the caller's key spelling k while the second K keeps its own; trimmed
  // blanks are gone, every line ends in CR LF, every section is followed by a blank line, and the
  // new section comes last.
  EXPECT_EQ(ini->Render(), "top=1\r\n\r\n[S]\r\nk=V\r\nK=w\r\n\r\n[]\r\nx\r\n\r\n[Nowa]\r\nQ=1\r\n\r\n");
  EXPECT_EQ(ini->Close(), 0);
  EXPECT_EQ(env.ReadFile("a.ini"), "top=1\r\n\r\n[S]\r\nk=V\r\nK=w\r\n\r\n[]\r\nx\r\n\r\n[Nowa]\r\nQ=1\r\n\r\n");
}

}  // namespace
}  // namespace qz
