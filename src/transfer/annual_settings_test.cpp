/*
 * Runs ConvertAnnualSettings on old annual settings written by the Office fixture and checks the
 * new 2019_ROK.REK byte by byte. Each test writes three 512-byte source records, starts the firm
 * with BeginFirm plus a .keep file so the new firm directory exists, and types its answers ahead
 * into the console. It then converts and compares each output record with an expected Record(512)
 * into which only the carried ranges are copied. Firm state, screen text, beeps and colour
 * attributes are checked as well, and pending() of 0 shows that every typed key was used.
 */
#include "transfer/annual_settings.h"

#include <optional>
#include <string>
#include <vector>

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

// Builds the failure note for EXPECT_SAME_RECORD. A size mismatch is reported first, otherwise the
// index of the first differing byte; records that differ at 150 and 256 give "first difference at
// byte 150".
std::string FirstDiff(const Record& got, const Record& want) {
  if (got.size() != want.size()) return "sizes differ";
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got.data()[i] != want.data()[i]) return "first difference at byte " + std::to_string(i);
  }
  return "equal";
}

// Both arguments are used twice, so pass plain variables rather than expressions with side
// effects.
#define EXPECT_SAME_RECORD(got, want) EXPECT_TRUE((got) == (want)) << FirstDiff((got), (want))

// Copies the n bytes at off from the source into the same offset of the expected record, so the
// expected record holds source bytes only where the conversion is meant to carry them.
void Carry(Record& want, const Record& in, std::size_t off, std::size_t n) {
  want.Raw(off, in.str_bytes().substr(off, n));
}

// Source records with a value in every byte; the VAT flag off and December
// approved unless a test says otherwise.
std::vector<Record> Source(uint8_t seed) {
  // PatternRecord fills every byte, so any byte copied by mistake differs from the expected
  // record. Byte 3 at 13 is the approved month, and 117 at 0 the VAT flag; a 2018 source moves the
  // reals at 246 and 344 to 150 and 256.
  Record r1 = PatternRecord(512, seed);
  r1.U8(3, 13).U8(117, 0).Real(246, 12345.67).Real(344, -89.5);
  Record r2 = PatternRecord(512, seed + 1);
  // Ten 16-byte entries from offset 2: a 6-byte code at 2+16k and a 6-byte description at 11+16k.
  // The word at 9+16k between them keeps the pattern.
  for (std::size_t k = 0; k < 10; ++k) {
    r2.Str(2 + 16 * k, 6, "K" + std::to_string(k)).Str(11 + 16 * k, 6, "OPIS" + std::to_string(k));
  }
  // Each record gets its own seed, so no two records share a pattern.
  return {r1, r2, PatternRecord(512, seed + 2)};
}

// The fields carried from either source.
void CarryCommonRecord1(Record& want, const Record& in) {
  // Offset and length pairs. The list must match the carried ranges exactly, because a pair left
  // out makes the comparison fail on that source byte.
  for (auto [off, n] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 2},   {5, 2},   {7, 2},   {12, 1},  {13, 1},  {14, 2},  {112, 2},
           {114, 1}, {115, 1}, {116, 1}, {117, 1}, {122, 1}, {123, 4}, {127, 2},
           {133, 1}, {135, 2}, {137, 2}, {139, 2}, {141, 1}, {142, 1}, {143, 1},
           {254, 2}, {364, 2}, {408, 8}, {418, 1}, {419, 1}, {420, 1}, {421, 2}}) {
    Carry(want, in, off, n);
  }
  // Bytes 4 and 131 come out as 3 whatever the source holds.
  want.U8(4, 3).U8(131, 3);
}

struct AnnualTest : ::testing::Test {
  TestEnv env;
  Office office{env};
  Context& ctx = env.ctx;

  // The .keep file gives the conversion an existing target directory to write into.
  void StartFirm(const std::string& firm) {
    BeginFirm(ctx, firm);
    env.WriteFile("new/" + firm + "/.keep", "");
  }
  std::vector<Record> Target(const std::string& firm = "F1") {
    // Reads the target back as 512-byte records; a complete conversion yields three.
    return office.ReadNewRecords(firm, "2019_ROK.REK", 512);
  }
};

TEST_F(AnnualTest, From2018StartsTheYearAndMovesTheDecemberBalance) {
  std::vector<Record> src = Source(10);
  office.WriteOldRecords("F1", "2018_ROK.REK", src);
  StartFirm("F1");
  ConvertAnnualSettings(ctx);

  std::vector<Record> out = Target();
  ASSERT_EQ(out.size(), 3u);
  Record w1(512);
  CarryCommonRecord1(w1, src[0]);
  // From 2018 the record is rebuilt, not copied. Bytes 2 and 3 become 1, the word at 120 moves to
  // 118, the reals at 246 and 344 move to 150 and 256, and the word at 416 becomes 1.
  w1.U8(2, 1).U8(3, 1).U16(118, src[0].u16(120)).Real(150, 12345.67).Real(256, -89.5).U16(416, 1);
  // Each of the twelve 8-byte slots from 16 gets 1 in its first two words; slot 11, for example,
  // gets 1 at 104 and 106.
  for (std::size_t k = 0; k < 12; ++k) w1.U16(16 + 8 * k, 1).U16(18 + 8 * k, 1);
  EXPECT_SAME_RECORD(out[0], w1);

  Record w2(512);
  Carry(w2, src[1], 0, 2);
  Carry(w2, src[1], 162, 2);
  // The word between code and description becomes 1 instead of the source's pattern.
  for (std::size_t k = 0; k < 10; ++k) {
    w2.Str(2 + 16 * k, 6, "K" + std::to_string(k)).U16(9 + 16 * k, 1)
        .Str(11 + 16 * k, 6, "OPIS" + std::to_string(k));
  }
  EXPECT_SAME_RECORD(out[1], w2);

  Record w3(512);
  // Of the third record, only these five ranges come over from 2018.
  for (auto [off, n] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 2}, {2, 8}, {10, 8}, {270, 8}, {278, 2}}) {
    Carry(w3, src[2], off, n);
  }
  EXPECT_SAME_RECORD(out[2], w3);

  // Byte 117 at 0 leaves the proportion flag off, yet the word at 120 is still taken as the
  // proportion. The source path is the source directory cut to 40 characters.
  EXPECT_FALSE(ctx.firm.use_2019_settings);
  EXPECT_FALSE(ctx.firm.vat_by_proportion);
  EXPECT_EQ(ctx.firm.vat_proportion, src[0].u16(120));
  EXPECT_EQ(ctx.firm.firm_source_path, ctx.firm.source_dir.substr(0, 40));
  EXPECT_NE(ScreenText(env).find("Utworzono dane w 2019"), std::string::npos);
}

TEST_F(AnnualTest, From2019CopiesTheListedFields) {
  std::vector<Record> src = Source(40);
  src[0].U8(3, 7);  // an open month does not matter for the 2019 file
  office.WriteOldRecords("F1", "2019_ROK.REK", src);
  StartFirm("F1");
  ConvertAnnualSettings(ctx);

  std::vector<Record> out = Target();
  ASSERT_EQ(out.size(), 3u);
  Record w1(512);
  CarryCommonRecord1(w1, src[0]);
  Carry(w1, src[0], 2, 2);
  Carry(w1, src[0], 118, 2);
  // From 2019 whole blocks are kept: 150 to 253 and 256 to 351, where the 2018 case put the moved
  // values.
  Carry(w1, src[0], 150, 104);
  Carry(w1, src[0], 256, 96);
  Carry(w1, src[0], 416, 2);
  // Only the first 4 bytes of each 8-byte slot are kept.
  for (std::size_t k = 0; k < 12; ++k) Carry(w1, src[0], 16 + 8 * k, 4);
  EXPECT_SAME_RECORD(out[0], w1);

  Record w2(512);
  Carry(w2, src[1], 0, 2);
  Carry(w2, src[1], 162, 2);
  for (std::size_t k = 0; k < 10; ++k) {
    // Here the word at 9+16k keeps its source value instead of becoming 1.
    w2.Str(2 + 16 * k, 6, "K" + std::to_string(k)).U16(9 + 16 * k, src[1].u16(9 + 16 * k))
        .Str(11 + 16 * k, 6, "OPIS" + std::to_string(k));
  }
  EXPECT_SAME_RECORD(out[1], w2);

  Record w3(512);
  for (auto [off, n] : std::vector<std::pair<std::size_t, std::size_t>>{
           {0, 2}, {2, 8}, {10, 8}, {18, 252}, {270, 8}, {278, 2}}) {
    Carry(w3, src[2], off, n);
  }
  EXPECT_SAME_RECORD(out[2], w3);
  EXPECT_TRUE(ctx.firm.use_2019_settings);
}

TEST_F(AnnualTest, BothYearsAskAndTheAnswerChoosesTheSource) {
  struct Case {
    const char* keys;
    bool use2019;
    bool sticky;
  };
  // One key each: the log drops keys typed ahead of the question.
  const Case cases[] = {{"b", false, false}, {"N", true, false}, {"a", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Each case gets a fresh environment, so a sticky answer from an earlier case cannot skip the
    // question.
    TestEnv env2;
    Office office2(env2);
    std::vector<Record> old2018 = Source(1);
    std::vector<Record> old2019 = Source(2);
    office2.WriteOldRecords("F1", "2018_ROK.REK", old2018);
    office2.WriteOldRecords("F1", "2019_ROK.REK", old2019);
    BeginFirm(env2.ctx, "F1");
    env2.WriteFile("new/F1/.keep", "");
    env2.console.Type(c.keys);
    ConvertAnnualSettings(env2.ctx);
    EXPECT_EQ(env2.console.pending(), 0u);
    EXPECT_EQ(env2.ctx.firm.use_2019_settings, c.use2019);
    EXPECT_EQ(env2.ctx.firm.always_use_2019_settings, c.sticky);
    std::vector<Record> out = office2.ReadNewRecords("F1", "2019_ROK.REK", 512);
    ASSERT_EQ(out.size(), 3u);
    // The two sources come from different seeds, so the first word shows which year was copied.
    EXPECT_EQ(out[0].u16(0), (c.use2019 ? old2019 : old2018)[0].u16(0));
    std::string screen = ScreenText(env2);
    EXPECT_NE(screen.find("Występują dane ROCZNE za rok 2018 i 2019 !"), std::string::npos);
    // The echo shows the chosen key in upper case; "a" is echoed as " - wybrano: A".
    EXPECT_NE(screen.find(std::string(" - wybrano: ") + static_cast<char>(
                              std::toupper(c.keys[std::string(c.keys).size() - 1]))),
              std::string::npos);
  }
}

TEST_F(AnnualTest, AnswerAHoldsForLaterFirms) {
  for (const char* firm : {"F1", "F2"}) {
    office.WriteOldRecords(firm, "2018_ROK.REK", Source(1));
    office.WriteOldRecords(firm, "2019_ROK.REK", Source(2));
  }
  StartFirm("F1");
  // The same ctx serves both firms, so the answer A given for F1 also decides F2.
  env.console.Type("A");
  ConvertAnnualSettings(ctx);
  StartFirm("F2");
  ConvertAnnualSettings(ctx);  // no key left: a question would throw
  EXPECT_TRUE(ctx.firm.use_2019_settings);
  // F2's target starts with the 2019 source's first word.
  EXPECT_EQ(Target("F2")[0].u16(0), Source(2)[0].u16(0));
}

TEST_F(AnnualTest, VatProportionQuestionRetriesUntilAValidAnswer) {
  std::vector<Record> src = Source(3);
  // Byte 117 at 1 makes the conversion ask for the proportion.
  src[0].U8(117, 1).U16(118, 7).U16(120, 0);
  office.WriteOldRecords("F1", "2018_ROK.REK", src);
  StartFirm("F1");
  // The first answer, 150, is refused with one beep and the question is asked again; 23 is then
  // accepted. Each answer starts with Backspace.
  env.console.Type("Backspace \"150\" Enter Backspace \"23\" Enter");
  ConvertAnnualSettings(ctx);
  EXPECT_EQ(env.console.pending(), 0u);
  EXPECT_EQ(env.console.beeps().size(), 1u);
  EXPECT_TRUE(ctx.firm.vat_by_proportion);
  EXPECT_EQ(ctx.firm.vat_proportion, 23);
  // The accepted answer goes into the word at 118 as well as into the firm state.
  EXPECT_EQ(Target()[0].u16(118), 23);
}

TEST_F(AnnualTest, NoVatQuestionWithoutTheProportionFlag) {
  std::vector<Record> src = Source(3);
  // With byte 117 at 0, no question is asked and the word at 118 comes out 0.
  src[0].U8(117, 0).U16(118, 0).U16(120, 0);
  office.WriteOldRecords("F1", "2018_ROK.REK", src);
  StartFirm("F1");
  ConvertAnnualSettings(ctx);  // a question would throw: no keys
  EXPECT_FALSE(ctx.firm.vat_by_proportion);
  EXPECT_EQ(Target()[0].u16(118), 0);
}

TEST_F(AnnualTest, OpenDecemberWarnsAndStillMovesTheBalance) {
  std::vector<Record> src = Source(5);
  // 12 in byte 3 instead of 13 leaves December unapproved.
  src[0].U8(3, 12);
  office.WriteOldRecords("F1", "2018_ROK.REK", src);
  StartFirm("F1");
  // Space dismisses the warning, which beeps twice.
  env.console.Type("Space");
  ConvertAnnualSettings(ctx);
  EXPECT_EQ(env.console.pending(), 0u);
  EXPECT_EQ(env.console.beeps().size(), 2u);
  std::string screen = ScreenText(env);
  EXPECT_NE(screen.find("Nie zatwierdzono miesiąca GRUDNIA.2018"), std::string::npos);
  EXPECT_NE(screen.find("mogę przenieść niepoprawny stan BZ.2018 jako BO.2019"),
            std::string::npos);
  // The value is moved to 150 despite the warning.
  EXPECT_EQ(Target()[0].real(150), 12345.67);
}

TEST_F(AnnualTest, FailuresLeaveNoTarget) {
  {
    SCOPED_TRACE("a source of two records");
    std::vector<Record> src = Source(1);
    // Two records instead of three is a read error.
    src.pop_back();
    office.WriteOldRecords("F1", "2018_ROK.REK", src);
    StartFirm("F1");
    env.console.Type("Space");
    ConvertAnnualSettings(ctx);
    EXPECT_FALSE(office.NewExists("F1", "2019_ROK.REK"));
    EXPECT_NE(ScreenText(env).find("Błąd odczytu danych z 2018"), std::string::npos);
  }
  {
    SCOPED_TRACE("a failed write of record 3");
    office.WriteOldRecords("F2", "2018_ROK.REK", Source(1));
    StartFirm("F2");
    // The third write fails with disk full, and the partly written target must not remain.
    env.fs.FailNth(FsOp::kWrite, 3, dos::kDiskFull);
    env.console.Type("Space");
    ConvertAnnualSettings(ctx);
    // The injected failure is cleared before the fixture reads the new files.
    env.fs.Clear();
    EXPECT_FALSE(office.NewExists("F2", "2019_ROK.REK"));
    EXPECT_NE(ScreenText(env).find("Błąd zapisu danych do 2019"), std::string::npos);
  }
  {
    SCOPED_TRACE("no settings at all");
    // F3 has no source files at all.
    StartFirm("F3");
    env.console.Type("Space");
    ConvertAnnualSettings(ctx);
    EXPECT_FALSE(office.NewExists("F3", "2019_ROK.REK"));
    EXPECT_NE(ScreenText(env).find("Brak danych nnnnROK.REK danych za 2018 i 2019 !"),
              std::string::npos);
  }
}

TEST(AnnualColours, TheLineAfterEachColouredMessageComesInColour7) {
  // With a colours file whose normal colour is not 7, the line that follows
  // the title, the question, the missing settings and the open and create
  // failures shows that the Part's "log colour 7" was set.
  struct Case {
    const char* what;
    bool has2018, has2019;
    const char* keys;
    std::optional<FsOp> fail;
    const char* next_line;  // the line that must come in colour 7
  };
  const Case cases[] = {
      {"after the title", true, false, "", std::nullopt, "Utworzono dane w 2019"},
      {"after the question", true, true, "b", std::nullopt, "Utworzono dane w 2019"},
      {"no settings", false, false, "Space", std::nullopt, "NASTĘPNA"},
      {"source not opened", true, false, "Space", FsOp::kOpen, "NASTĘPNA"},
      {"target not created", true, false, "Space", FsOp::kCreate, "NASTĘPNA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnv env;
    Office office(env);
    if (c.has2018) office.WriteOldRecords("F1", "2018_ROK.REK", Source(1));
    if (c.has2019) office.WriteOldRecords("F1", "2019_ROK.REK", Source(2));
    BeginFirm(env.ctx, "F1");
    env.WriteFile("new/F1/.keep", "");
    // 0x1E as the normal colour differs from 7, so attribute 7 can only come from the conversion
    // setting it.
    env.ctx.log.SetNormalColour(0x1E);
    env.console.Type(c.keys);
    // The first operation of the chosen kind fails with access denied.
    if (c.fail) env.fs.FailNth(*c.fail, 1, dos::kAccessDenied);
    ConvertAnnualSettings(env.ctx);
    env.fs.Clear();
    EXPECT_EQ(env.console.pending(), 0u);
    // A line written after the conversion shows the colour the log was left in.
    env.ctx.log.Line("NASTĘPNA"_cp);
    // Rows 1 to 24 are searched for the expected line; reaching 25 means it never appeared.
    int row = 1;
    while (row < 25 && env.Row(row).find(c.next_line) == std::string::npos) ++row;
    ASSERT_LT(row, 25) << ScreenText(env);
    EXPECT_EQ(env.console.screen().AttrAt(1, row), 7);
  }
}

}  // namespace
}  // namespace qz
