/*
 * Tests the staff, family and contract conversions through a TestEnv whose context, console, clock
 * and log are inspected afterwards. Staff records are built with every text field full and valid,
 * so that text passing may change only the fields a test makes overlong. Typed keys serve as the
 * script for prompts and key waits, and a pending count of 0 shows that each expected wait
 * consumed exactly one key. The person list is filled by staff conversions, or set directly,
 * before family and contract records are checked against it.
 */
#include "transfer/staff_convert.h"

#include <gtest/gtest.h>

#include "support/staff_test_helpers.h"
#include "support/test_env.h"
#include "text/format.h"

namespace qz {
namespace {

using namespace testing_records;

constexpr std::size_t kStaffSize = 2048;
constexpr std::size_t kFamilySize = 352;
constexpr std::size_t kContractSize = 552;

// A negative identifier marks a deleted record.
void SetId(Record& r, int64_t id) { PutLe<uint64_t>(r, 0, static_cast<uint64_t>(id)); }

// A plain staff record: distinctive bytes everywhere, every text field of
// the record valid and full, the two name texts readable.
Record StaffRecord(int64_t id, const std::string& surname, Date dismissed = {}) {
  Record r = Distinct(kStaffSize);
  SetId(r, id);
  // 1 is the plain mark. Scrambled() sets 2.
  r[8] = 1;
  // 513 and 579 are the two texts of the name code block.
  const std::pair<std::size_t, std::size_t> texts[] = {
      {40, 31},  {72, 22},   {95, 22},   {118, 22},  {141, 22}, {168, 40},
      {219, 31}, {251, 22},  {427, 36},  {513, 65},  {579, 4},  {1256, 30},
      {1710, 24}, {1745, 31}, {1915, 8}, {1925, 70}, {2000, 15}};
  for (auto [off, max] : texts) SetFullText(r, off, max);
  for (std::size_t k = 0; k < 8; ++k) SetFullText(r, 1300 + 51 * k, 50);
  SetText(r, 40, 31, surname);
  SetText(r, 72, 22, "Jan");
  // Date{} stands for no dismissal date, which the ask mode 1 cases expect to be carried.
  PutDate(r, 213, dismissed);
  return r;
}

// Whether screen row `row` begins with `text`.
::testing::AssertionResult RowStarts(TestEnv& env, int row, const std::string& text) {
  std::string shown = env.Row(row);
  // rfind at position 0 succeeds only for a prefix.
  if (shown.rfind(text, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << " is \"" << shown << "\"";
}

Record Scrambled(Record r) {
  ScrambleStaffRecord(r);
  // Byte 8 lies outside the scrambled range 14..2021, so the mark survives scrambling either way.
  r[8] = 2;
  return r;
}

bool Convert(TestEnv& env, const Record& in, Record* out) {
  out->assign(kStaffSize, 0xEE);
  return ConvertStaffRecord(env.ctx, in, *out);
}

TEST(ScrambleStaffRecord, IsItsOwnInverseAndTouchesOnlyTheScrambledRange) {
  Record plain = Distinct(kStaffSize, 9);
  Record once = plain;
  ScrambleStaffRecord(once);
  for (std::size_t p = 0; p < kStaffSize; ++p) {
    bool inside = p >= 14 && p <= 2021;
    if (!inside) {
      EXPECT_EQ(once[p], plain[p]) << "byte " << p;
    }
  }
  // The first keys of the stream of seed 173: 109, 143, 241, 94, 64.
  const uint8_t keys[] = {109, 143, 241, 94, 64};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(once[14 + i], plain[14 + i] ^ keys[i]) << i;
  // A key byte of 0 leaves its byte as it was, so not all 2008 bytes in the range need to differ.
  EXPECT_GT(Differences(plain, once).size(), 1900u);
  Record twice = once;
  ScrambleStaffRecord(twice);
  EXPECT_EQ(twice, plain);
}

TEST(ConvertStaffRecord, PlainRecordArrivesPlainAndScrambledArrivesScrambled) {
  TestEnv env;
  StartStaffList(env.ctx);
  Record plain = StaffRecord(11, "Kowalski");
  Record scrambled = Scrambled(plain);
  Record out;

  ASSERT_TRUE(Convert(env, plain, &out));
  // Every text is valid, so the text pass changes nothing.
  EXPECT_EQ(out, plain);

  ASSERT_TRUE(Convert(env, scrambled, &out));
  EXPECT_EQ(out[8], 2);
  // The record was unscrambled, passed and scrambled again with the mark restored, giving back the
  // same bytes.
  EXPECT_EQ(out, scrambled);
  Record back = out;
  ScrambleStaffRecord(back);
  EXPECT_EQ(TextAt(back, 40, 31), "Kowalski");

  // The log shows the person unscrambled, in the label and name colours.
  std::string log = LogText(env);
  EXPECT_NE(log.find("osoba: Kowalski Jan"), std::string::npos) << log;
  // One cell in the label and one in the name show the two colours.
  EXPECT_EQ(env.console.screen().AttrAt(1, 1), 8);
  EXPECT_EQ(env.console.screen().AttrAt(8, 1), 15);
  // Both conversions carried person 11, so it was counted twice.
  EXPECT_EQ(env.ctx.staff.person_count, 2);
}

TEST(ConvertStaffRecord, TextPassesCutOverlongTextsAndNothingElse) {
  TestEnv env;
  StartStaffList(env.ctx);
  Record in = StaffRecord(5, "Nowak");
  in[2000] = 40;        // text (15)
  in[513] = 90;         // name of the name code block, text (65)
  in[579] = 9;          // code of the block, text (4)
  in[1300 + 51 * 7] = 51;  // last of the eight texts (50)
  Record out;
  ASSERT_TRUE(Convert(env, in, &out));
  EXPECT_EQ(out[2000], 15);
  EXPECT_EQ(out[513], 65);
  EXPECT_EQ(out[579], 4);
  EXPECT_EQ(out[1300 + 51 * 7], 50);
  // Only the four overlong length bytes changed, each cut to its field's maximum.
  EXPECT_EQ(Differences(in, out), (std::vector<std::size_t>{513, 579, 1300 + 51 * 7, 2000}));
}

TEST(ConvertStaffRecord, DeletedRecordIsDroppedSilently) {
  TestEnv env;
  StartStaffList(env.ctx);
  Record out;
  // A negative identifier is dropped before anything is logged, whether the record is plain or
  // scrambled.
  EXPECT_FALSE(Convert(env, StaffRecord(-3, "Usunięty"), &out));
  EXPECT_FALSE(Convert(env, Scrambled(StaffRecord(-3, "Usunięty")), &out));
  EXPECT_EQ(env.ctx.staff.person_count, 0);
  EXPECT_EQ(LogText(env).find("osoba"), std::string::npos);
}

struct ModeCase {
  const char* name;
  uint16_t mode;
  Date dismissed;
  const char* keys;
  bool carried;
  const char* log;
  uint64_t slept_ms;
};

TEST(ConvertStaffRecord, ModesDecideWhoIsCarried) {
  // Mode 1 drops only a date before 31.12.2018, so 31.12 itself is carried. Each drop logs " -
  // zwolniony" and sleeps 250 ms. In mode 2 a lower-case answer counts, and keys outside T/N/W are
  // skipped until one fits.
  const ModeCase cases[] = {
      {"all, dismissed 30.12", 0, MakeDate(30, 12, 2018), "", true, "osoba: Lis Jan", 0},
      {"employed, dismissed 30.12", 1, MakeDate(30, 12, 2018), "", false,
       "osoba: Lis Jan - zwolniony", 250},
      {"employed, dismissed 1.06", 1, MakeDate(1, 6, 2018), "", false, " - zwolniony", 250},
      {"employed, dismissed 31.12", 1, MakeDate(31, 12, 2018), "", true, "osoba: Lis Jan ", 0},
      {"employed, dismissed 2019", 1, MakeDate(15, 1, 2019), "", true, "osoba: Lis Jan ", 0},
      {"employed, no date", 1, Date{}, "", true, "osoba: Lis Jan ", 0},
      {"ask, t", 2, Date{}, "\"t\"", true, "osoba: Lis Jan Przenieść T/N /W  ? ", 0},
      {"ask, other keys ignored, n", 2, MakeDate(30, 12, 2018), "\"x5n\"", false,
       "Przenieść T/N /W  ? ", 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestEnv env;
    env.ctx.run.options.staff_mode = c.mode;
    StartStaffList(env.ctx);
    env.console.Type(c.keys);
    Record out;
    EXPECT_EQ(Convert(env, StaffRecord(7, "Lis", c.dismissed), &out), c.carried);
    EXPECT_EQ(env.ctx.staff.person_count, c.carried ? 1 : 0);
    EXPECT_EQ(env.ctx.staff.person_list[0], c.carried ? 7 : 0);
    EXPECT_NE(LogText(env).find(c.log), std::string::npos) << LogText(env);
    EXPECT_EQ(env.clock.slept_ms(), c.slept_ms);
    // Every typed key was consumed, and no key was waited for beyond them.
    EXPECT_EQ(env.console.pending(), 0u);
    // The person's line is ended in every case, even after a drop.
    EXPECT_EQ(env.ctx.log.row(), 2) << "the person's line is ended";
  }
}

TEST(ConvertStaffRecord, AnswerWCarriesTheRestOfTheFirmWithoutAsking) {
  TestEnv env;
  env.ctx.run.options.staff_mode = 2;
  StartStaffList(env.ctx);
  Record out;
  const bool expected[] = {true, false, true, true, true};
  // T carries person 1 and n drops person 2. W carries person 3 and sets the ask mode to 0, so
  // persons 4 and 5 are carried without a prompt.
  env.console.Type("\"TnW\"");
  for (int64_t id = 1; id <= 5; ++id) {
    EXPECT_EQ(Convert(env, StaffRecord(id, "Osoba" + std::to_string(id)), &out), expected[id - 1])
        << id;
  }
  EXPECT_EQ(env.ctx.staff.person_count, 4);
  EXPECT_EQ(env.ctx.staff.person_list[0], 1);
  EXPECT_EQ(env.ctx.staff.person_list[1], 3);
  // Person 2 was dropped, so the slots hold persons 1, 3, 4, 5.
  EXPECT_EQ(env.ctx.staff.person_list[3], 5);
  EXPECT_NE(env.Row(3).find("Przenieść"), std::string::npos);
  EXPECT_EQ(env.Row(4).find("Przenieść"), std::string::npos) << env.Row(4);
  EXPECT_EQ(env.Row(5).find("Przenieść"), std::string::npos);

  // The next firm asks again.
  StartStaffList(env.ctx);
  // StartStaffList restores the chosen mode for the next firm.
  EXPECT_EQ(env.ctx.staff.ask_mode, 2);
  EXPECT_EQ(env.ctx.staff.person_count, 0);
  EXPECT_EQ(env.ctx.staff.person_list[0], 0);
  // With no keys left the prompt runs out of script, which shows that it asks again.
  EXPECT_THROW(Convert(env, StaffRecord(9, "Nowy"), &out), ScriptExhausted);
}

TEST(ConvertStaffRecord, PersonListHoldsAtMost2047PersonsAndSaysSoOnce) {
  TestEnv env;
  StartStaffList(env.ctx);
  // Counts 2046 and 2047 store persons in slots 2045 and 2046. Count 2048 gives the message and
  // its one key wait. Count 2049 stores nothing and says nothing.
  env.ctx.staff.person_count = 2045;
  env.console.Type("Enter");
  Record out;
  for (int64_t id = 2046; id <= 2049; ++id) EXPECT_TRUE(Convert(env, StaffRecord(id, "P"), &out));
  EXPECT_EQ(env.ctx.staff.person_count, 2049);
  EXPECT_EQ(env.ctx.staff.person_list[2045], 2046);
  EXPECT_EQ(env.ctx.staff.person_list[2046], 2047);
  // The last slot is never filled.
  EXPECT_EQ(env.ctx.staff.person_list[2047], 0);
  std::string log = LogText(env);
  const std::string message = "Upss... za dużo pracowników, nie połapię się w rodzinach !";
  std::size_t at = log.find(message);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(message, at + 1), std::string::npos);
  EXPECT_EQ(env.console.pending(), 0u);
}

Record FamilyRecord(int64_t id, const std::string& name) {
  Record r = Distinct(kFamilySize, 3);
  SetId(r, id);
  SetFullText(r, 46, 9);
  SetText(r, 56, 31, name);
  SetText(r, 88, 22, "Anna");
  return r;
}

Record ContractRecord(int64_t id) {
  Record r = Distinct(kContractSize, 5);
  SetId(r, id);
  for (auto [off, max] : {std::pair<std::size_t, std::size_t>{20, 10}, {31, 10}, {42, 60},
                          {103, 60}, {164, 60}})
    SetFullText(r, off, max);
  return r;
}

// A firm whose staff file carried persons 10 and 30.
void CarryPersons(TestEnv& env) {
  StartStaffList(env.ctx);
  Record out;
  ASSERT_TRUE(Convert(env, StaffRecord(10, "A"), &out));
  ASSERT_TRUE(Convert(env, StaffRecord(30, "B"), &out));
  // Clearing makes the rows checked later count from the top again.
  env.ctx.log.Clear(true);
}

TEST(ConvertFamilyRecord, CarriesMembersOfListedPersonsOnly) {
  TestEnv env;
  CarryPersons(env);
  Record in = FamilyRecord(30, "Kowalska");
  in[46] = 12;  // text (9) stored too long
  Record out(kFamilySize, 0xEE);
  ASSERT_TRUE(ConvertFamilyRecord(env.ctx, in, out));
  // Only the overlong length at 46 changed.
  EXPECT_EQ(Differences(in, out), std::vector<std::size_t>{46});
  EXPECT_EQ(out[46], 9);
  EXPECT_TRUE(RowStarts(env, 1, "  Kowalska Anna "));

  // A deleted member goes without a word; a member of a person not carried
  // is dropped with the message and a key wait.
  EXPECT_FALSE(ConvertFamilyRecord(env.ctx, FamilyRecord(-30, "X"), out));
  // A deleted member leaves the output all zero, with no message or key wait.
  EXPECT_EQ(out, Record(kFamilySize, 0));
  env.console.Type("Enter");
  EXPECT_FALSE(ConvertFamilyRecord(env.ctx, FamilyRecord(20, "Obca"), out));
  EXPECT_EQ(env.console.pending(), 0u);
  // The member is named first, so the message is not read as being about
  // the person above it.
  EXPECT_TRUE(RowStarts(env, 2, "  członek rodziny: Obca Anna "));
  EXPECT_EQ(env.console.screen().AttrAt(3, 2), 8);
  EXPECT_EQ(env.console.screen().AttrAt(21, 2), 15);
  EXPECT_TRUE(RowStarts(env, 3, "Nie odnaleziono osoby związanej z członkiem rodziny !"));
}

TEST(CheckContractRecord, KeepsContractsOfListedPersonsWithTextsPassed) {
  TestEnv env;
  CarryPersons(env);
  Record rec = ContractRecord(10);
  rec[103] = 77;  // text (60) stored too long
  Record in = rec;
  ASSERT_TRUE(CheckContractRecord(env.ctx, rec));
  EXPECT_EQ(Differences(in, rec), std::vector<std::size_t>{103});
  EXPECT_EQ(rec[103], 60);

  Record deleted = ContractRecord(-1);
  EXPECT_FALSE(CheckContractRecord(env.ctx, deleted));
  env.console.Type("Enter");
  Record stranger = ContractRecord(11);
  EXPECT_FALSE(CheckContractRecord(env.ctx, stranger));
  EXPECT_EQ(env.console.pending(), 0u);
  const std::string log = LogText(env);
  const std::size_t named = log.find("  umowa/zlecenie osoby nr 11 ");
  ASSERT_NE(named, std::string::npos) << log;
  // The not-found message starts on the line right after the one naming the contract.
  EXPECT_EQ(log.find("Upss... nie odnaleziono osoby związanej z odczytną umową/zlecenia !"),
            log.find('\n', named) + 1);
}

TEST(CheckContractRecord, EveryContractIsDroppedWhenNoPersonWasCarried) {
  // The staff item not chosen (or every person dropped): the list is empty.
  TestEnv env;
  // In mode 1 a person dismissed on 1.2.2018 is dropped, so the list stays empty.
  env.ctx.run.options.staff_mode = 1;
  StartStaffList(env.ctx);
  Record out;
  EXPECT_FALSE(Convert(env, StaffRecord(10, "A", MakeDate(1, 2, 2018)), &out));
  env.ctx.log.Clear(true);
  // Six records are dropped, each with one key wait.
  env.console.Type("Enter Enter Enter Enter Enter Enter");
  Record member_out(kFamilySize);
  // Identifier 0 does not match the zeroed slots, because with a count of 0 no slot is searched.
  for (int64_t id : {0, 10, 30}) {
    Record rec = ContractRecord(id);
    EXPECT_FALSE(CheckContractRecord(env.ctx, rec)) << id;
    EXPECT_FALSE(ConvertFamilyRecord(env.ctx, FamilyRecord(id, "F"), member_out)) << id;
  }
  EXPECT_EQ(env.console.pending(), 0u);
  EXPECT_TRUE(RowStarts(env, 1, "  umowa/zlecenie osoby nr 0 ")) << LogText(env);
  EXPECT_NE(env.Row(2).find("umową/zlecenia"), std::string::npos) << LogText(env);
  EXPECT_TRUE(RowStarts(env, 3, "  członek rodziny: F ")) << LogText(env);
}

TEST(PersonSearch, CountAbove2048GivesTheCountMessageForEveryRecord) {
  TestEnv env;
  StartStaffList(env.ctx);
  // A count above 2048 prints the count message with a key wait for every family and contract
  // record. The search then covers only the 2047 filled slots.
  env.ctx.staff.person_count = 2100;
  for (std::size_t slot = 1; slot <= 2047; ++slot) env.ctx.staff.person_list[slot - 1] = 9 + slot;
  Record out(kFamilySize);
  // Found: the count message and its key wait only.
  env.console.Type("Enter");
  EXPECT_TRUE(ConvertFamilyRecord(env.ctx, FamilyRecord(10, "F"), out));
  EXPECT_TRUE(RowStarts(env, 1, "Upss... Wskaźnik osoby > max ilość osob !"));
  // Not found (an identifier 0 does not match the never filled last slot):
  // the count message and the not-found message, two key waits.
  env.console.Type("Enter Enter");
  Record contract = ContractRecord(0);
  // Person 0 is not in slots holding 10 to 2056, so this record gets two key waits.
  EXPECT_FALSE(CheckContractRecord(env.ctx, contract));
  EXPECT_TRUE(RowStarts(env, 3, "Upss... za duża ilość pracownikow !"));
  EXPECT_TRUE(RowStarts(env, 4, "  umowa/zlecenie osoby nr 0 "));
  EXPECT_NE(env.Row(5).find("nie odnaleziono"), std::string::npos);
  EXPECT_EQ(env.console.pending(), 0u);
  // A deleted record says nothing.
  EXPECT_FALSE(ConvertFamilyRecord(env.ctx, FamilyRecord(-1, "F"), out));
}

}  // namespace
}  // namespace qz
