#include "transfer/staff_convert.h"

#include <algorithm>
#include <string>

#include "text/cp852.h"
#include "text/record_moves.h"
#include "text/text_pass.h"
#include "transfer/staff_question.h"
#include "transfer/staff_state.h"
#include "transfer/transfer_context.h"

namespace qz {

namespace {

// Texts of the staff record passed in place; eight 51-byte lines at 1300
// carry one text each; the name code block at 513 lies between the two groups.
constexpr FieldMove kStaffTexts[] = {Pass(40, 31),  Pass(72, 22),  Pass(95, 22),
                                     Pass(118, 22), Pass(141, 22), Pass(168, 40),
                                     Pass(219, 31), Pass(251, 22), Pass(1256, 30)};
constexpr FieldMove kStaffLineText[] = {Pass(0, 50)};
constexpr FieldMove kStaffLaterTexts[] = {Pass(1745, 31), Pass(1925, 70), Pass(2000, 15),
                                          Pass(427, 36),  Pass(1710, 24), Pass(1915, 8)};
// Texts of the family record and of the contract record.
constexpr FieldMove kFamilyTexts[] = {Pass(46, 9), Pass(56, 31), Pass(88, 22)};
constexpr FieldMove kContractTexts[] = {Pass(20, 10), Pass(31, 10), Pass(42, 60), Pass(103, 60),
                                        Pass(164, 60)};

constexpr std::size_t kStaffRecordSize = 2048;
constexpr std::size_t kMarkOffset = 8;
constexpr uint8_t kScrambledMark = 2;
constexpr uint8_t kPlainMark = 1;
constexpr std::size_t kDismissalOffset = 213;
constexpr std::size_t kScrambleFirst = 14;
constexpr std::size_t kScrambleLast = 2021;

// 31 December 2018 read as one little-endian 32-bit number (day, month,
// 16-bit year), so that a later date is a larger number.
constexpr uint32_t kCutoffDate = 31u | (12u << 8) | (2018u << 16);

int64_t PersonId(ConstBytes rec) { return static_cast<int64_t>(GetLe<uint64_t>(rec, 0)); }

// Whether `id` is among the listed persons. Only filled slots are searched:
// the last slot of the list is never filled, and a zero there must not
// match a person with identifier 0 who was not carried.
bool PersonListed(const StaffState& staff, uint16_t count, int64_t id) {
  std::size_t n = std::min<std::size_t>(count, StaffState::kPersonSlots - 1);
  const auto* first = staff.person_list.data();
  return std::find(first, first + n, id) != first + n;
}

// What a family member or contract record is about, for the log: a label
// and the name or identifier.
struct RecordAbout {
  Text label;
  Text what;
};

// Whether the person `id` of a family member or contract was carried: the
// count message when more persons were carried than the list holds, then
// the search. A person not found is reported with `not_found` and a key,
// after a line naming the record (label in the label colour, name bright,
// as persons are logged), so that the message does not read as if the
// person logged just above it were dropped.
bool CarriedPerson(TransferContext& ctx, int64_t id, const Text& too_many,
                   const RecordAbout& about, const Text& not_found) {
  uint16_t n = ctx.staff.person_count;
  if (n > StaffState::kPersonSlots) {
    ctx.log.Line(too_many);
    ctx.log.WaitKey();
    n = StaffState::kPersonSlots;
  }
  if (PersonListed(ctx.staff, n, id)) return true;
  ctx.log.SetColour(log_colour::kLabel);
  ctx.log.Write(about.label);
  ctx.log.SetColour(log_colour::kBright);
  ctx.log.Line(about.what);
  ctx.log.Line(not_found);
  ctx.log.WaitKey();
  return false;
}

}  // namespace

void StartStaffList(TransferContext& ctx) {
  ctx.staff.ask_mode = ctx.run.options.staff_mode;
  ctx.staff.person_list.fill(0);
  ctx.staff.person_count = 0;
}

void ScrambleStaffRecord(Bytes rec) {
  // The run-time generator of the accounting program: a linear congruential
  // step, then the high 32 bits of seed * range.
  uint32_t seed = kStaffScrambleSeed;
  for (std::size_t p = kScrambleFirst; p <= kScrambleLast; ++p) {
    seed = seed * 134775813u + 1u;
    auto r = static_cast<uint8_t>((uint64_t{seed} * 255u) >> 32);
    PutU8(rec, p, static_cast<uint8_t>(GetU8(rec, p) ^ r));
  }
}

bool ConvertStaffRecord(TransferContext& ctx, ConstBytes in, Bytes out) {
  // The record is worked on in `out`; the input buffer stays as read.
  CopyBytes(out, 0, in, 0, kStaffRecordSize);
  bool scrambled = GetU8(out, kMarkOffset) == kScrambledMark;
  if (scrambled) {
    ScrambleStaffRecord(out);
    PutU8(out, kMarkOffset, kPlainMark);
  }
  int64_t id = PersonId(out);
  if (id < 0) return false;

  LogPerson(ctx, "osoba: "_cp, GetText(out, 40, 31), GetText(out, 72, 22));

  bool take = true;
  switch (ctx.staff.ask_mode) {
    case 0:
      break;
    case 1: {
      uint32_t dismissed = GetU32(out, kDismissalOffset);
      if (dismissed != 0 && dismissed < kCutoffDate) {
        ctx.log.Line(" - zwolniony"_cp);
        ctx.clock.SleepMs(250);
        return false;
      }
      break;
    }
    default: {
      ctx.log.SetColour(log_colour::kHighlight);
      ctx.log.Write(" Przenieść T/N /W  ? "_cp);
      ctx.log.SetColour(log_colour::kNormal);
      char answer = AskStaffKey(ctx, "TNW");
      take = answer != 'N';
      if (answer == 'W') ctx.staff.ask_mode = 0;
      break;
    }
  }
  ctx.log.Line("");
  if (!take) return false;

  if (ctx.staff.person_count < UINT16_MAX) ++ctx.staff.person_count;
  uint16_t count = ctx.staff.person_count;
  if (count < StaffState::kPersonSlots) {
    ctx.staff.person_list[count - 1] = id;
  } else if (count == StaffState::kPersonSlots) {
    ctx.log.Line("Upss... za dużo pracowników, nie połapię się w rodzinach !"_cp);
    ctx.log.WaitKey();
  }

  PassTextsInPlace(out, kStaffTexts);
  for (std::size_t k = 0; k < 8; ++k) PassTextsInPlace(out, kStaffLineText, 1300 + 51 * k);
  ApplyMoves(out, out, NameCodeMoves(513));
  PassTextsInPlace(out, kStaffLaterTexts);

  if (scrambled) {
    ScrambleStaffRecord(out);
    PutU8(out, kMarkOffset, kScrambledMark);
  }
  return true;
}

bool ConvertFamilyRecord(TransferContext& ctx, ConstBytes in, Bytes out) {
  constexpr std::size_t kFamilyRecordSize = 352;
  FillBytes(out, 0, kFamilyRecordSize, 0);
  int64_t id = PersonId(in);
  if (id < 0) return false;
  const RecordAbout about{"  członek rodziny: "_cp,
                          PassText(GetText(in, 56, 31) + " " + GetText(in, 88, 22))};
  if (!CarriedPerson(ctx, id, "Upss... Wskaźnik osoby > max ilość osob !"_cp, about,
                     "Nie odnaleziono osoby związanej z członkiem rodziny !"_cp)) {
    return false;
  }
  CopyBytes(out, 0, in, 0, kFamilyRecordSize);
  PassTextsInPlace(out, kFamilyTexts);
  ctx.log.Line("  " + GetText(out, 56, 31) + " " + GetText(out, 88, 22));
  return true;
}

bool CheckContractRecord(TransferContext& ctx, Bytes rec) {
  int64_t id = PersonId(rec);
  if (id < 0) return false;
  const RecordAbout about{"  umowa/zlecenie osoby nr "_cp, std::to_string(id)};
  if (!CarriedPerson(ctx, id, "Upss... za duża ilość pracownikow !"_cp, about,
                     "Upss... nie odnaleziono osoby związanej z odczytną umową/zlecenia !"_cp)) {
    return false;
  }
  PassTextsInPlace(rec, kContractTexts);
  return true;
}

}  // namespace qz
