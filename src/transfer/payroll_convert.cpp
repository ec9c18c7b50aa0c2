#include "transfer/payroll_convert.h"

#include <array>
#include <vector>

#include "text/format.h"
#include "text/record_moves.h"

namespace qz {

namespace {

constexpr std::size_t kOldWageSize = 10176;
constexpr std::size_t kNewWageSize = 26624;
constexpr std::size_t kOldMonthStart = 423;
constexpr std::size_t kNewMonthStart = 423;
constexpr std::size_t kOldMonthSize = 800;
constexpr std::size_t kNewMonthSize = 2048;

// The wage record outside the month blocks, into a cleared record.
constexpr FieldMove kWageHead[] = {
    Same(0, 8),  ByteConst(8, 5),  // layout mark of the new wage record
    Same(9, 1),  Same(14, 1),      Same(15, 408),
    Moved(10023, 24999, 2), Moved(10025, 25001, 2), Moved(10068, 25044, 60),
    Moved(10128, 25104, 2), Moved(10131, 25107, 1), Moved(10132, 25108, 8)};

// The month block mapping, offsets relative to the block starts (old, new).
std::vector<FieldMove> MonthMoves() {
  std::vector<FieldMove> m = {SameText(6, 6)};
  for (uint16_t j = 0; j < 10; ++j) m.push_back(Moved(13 + 8 * j, 13 + 24 * j, 8));
  m.push_back(Moved(93, 117, 2));
  m.push_back(Moved(95, 237, 2));
  for (uint16_t j = 0; j < 5; ++j) m.push_back(Moved(97 + 8 * j, 493 + 72 * j, 8));
  m.push_back(Moved(137, 1213, 8));
  m.push_back(Moved(145, 1229, 1));
  for (uint16_t j = 0; j < 5; ++j) m.push_back(Moved(146 + 8 * j, 1230 + 8 * j, 8));
  m.push_back(Cents(776, 1270));
  for (uint16_t j = 0; j < 7; ++j) m.push_back(Moved(186 + 8 * j, 1278 + 8 * j, 8));
  m.push_back(Moved(250, 1334, 1));
  for (uint16_t j = 0; j < 4; ++j) m.push_back(Moved(251 + 8 * j, 1335 + 8 * j, 8));
  m.insert(m.end(), {
      Moved(283, 1367, 1), Moved(284, 1368, 24), Moved(308, 1392, 22),
      Moved(330, 1414, 48), Moved(378, 1462, 48), Moved(426, 1510, 8),
      Moved(434, 1518, 8), Moved(242, 1526, 8), Moved(442, 1542, 1),
      Moved(443, 1543, 8), Moved(451, 1551, 1), Moved(452, 1552, 8),
      Moved(460, 1560, 8), TextTo(468, 4, 1568, 4), Moved(473, 1573, 8)});
  for (uint16_t j = 0; j < 8; ++j) m.push_back(Moved(481 + 30 * j, 1581 + 30 * j, 30));
  m.insert(m.end(), {
      Moved(721, 1885, 8), Moved(729, 1893, 8), Moved(737, 1901, 4),
      Moved(741, 1905, 4), Moved(745, 1909, 2), Moved(747, 1911, 2),
      Moved(749, 1913, 1), Moved(750, 1914, 1), Moved(751, 1915, 8),
      Moved(759, 1923, 8), Moved(767, 1931, 8), Moved(775, 1939, 1),
      Moved(780, 1940, 2), Moved(782, 1942, 8), Moved(791, 1950, 1),
      Moved(792, 1951, 1), Moved(793, 1952, 1)});
  return m;
}

// Working days of the months of 2019, January to December.
constexpr std::array<uint8_t, 12> kWorkingDays2019 = {22, 20, 21, 21, 21, 19,
                                                      23, 21, 21, 23, 19, 20};

constexpr std::size_t kSettingsSize = 2048;
constexpr std::size_t kLayoutMark = 610;
constexpr uint8_t kNewLayout = 4;

// The old payroll settings layout: ten 18-byte entries (new: 22 bytes),
// five names 18 bytes apart (new: 17), and the rest; the new layout's mark.
constexpr FieldMove kOldSettingsEntry[] = {SameText(0, 2), Same(3, 2), SameText(5, 16)};
constexpr FieldMove kOldSettingsName[] = {TextTo(185, 16, 440, 16)};
constexpr FieldMove kOldSettingsRest[] = {Moved(270, 613, 16), Moved(292, 629, 2),
                                          Moved(333, 631, 1), ByteConst(kLayoutMark, kNewLayout)};

// Moves the fields of an old-layout payroll settings record to their places
// in the new layout; everything else of the new record is 0.
void RebuildOldSettings(Bytes rec) {
  std::array<uint8_t, kSettingsSize> old_bytes;
  ConstBytes old(old_bytes);
  CopyBytes(old_bytes, 0, rec, 0, kSettingsSize);
  FillBytes(rec, 0, kSettingsSize, 0);
  for (std::size_t i = 0; i < 10; ++i) ApplyMoves(old, rec, kOldSettingsEntry, 18 * i, 22 * i);
  for (std::size_t i = 0; i < 5; ++i) ApplyMoves(old, rec, kOldSettingsName, 18 * i, 17 * i);
  ApplyMoves(old, rec, kOldSettingsRest);
}

}  // namespace

bool ConvertWageRecord(ConstBytes in, Bytes out) {
  FillBytes(out, 0, kNewWageSize, 0);
  ApplyMoves(in, out, kWageHead);

  static_assert(kOldMonthStart + 12 * kOldMonthSize == 10023);
  static_assert(kNewMonthStart + 12 * kNewMonthSize == 24999);
  const std::vector<FieldMove> moves = MonthMoves();
  for (std::size_t m = 0; m < 12; ++m) {
    ApplyMoves(in, out, moves, kOldMonthStart + kOldMonthSize * m,
               kNewMonthStart + kNewMonthSize * m);
  }
  return true;
}

bool ConvertPayrollSettings(Bytes rec) {
  if (GetU8(rec, kLayoutMark) != kNewLayout) RebuildOldSettings(rec);
  PutU16(rec, 611, 2019);
  for (std::size_t m = 0; m < 12; ++m) PutU8(rec, 632 + m, kWorkingDays2019[m]);
  return true;
}

}  // namespace qz
