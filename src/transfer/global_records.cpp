#include "transfer/global_records.h"

#include "text/cp852.h"
#include "text/format.h"
#include "text/record_moves.h"

namespace qz {

namespace {

// The address base record of an ordinary address (kind 0) and of a tax
// office (kind 1), into a cleared record; the identifier at 0 comes first.
constexpr FieldMove kAddress[] = {
    Same(0, 4),     ByteConst(4, 0), Pass(5, 36),    Pass(42, 36),   Pass(79, 36),
    SameText(116, 18), SameText(135, 14), SameText(150, 11), SameText(162, 6),
    Pass(181, 20),  Pass(202, 30),   Pass(233, 20),  Pass(254, 20),  Pass(275, 36),
    Pass(388, 36),  Pass(425, 36),   Same(462, 1),   Same(312, 39)};
constexpr FieldMove kTaxOffice[] = {
    Same(0, 4),      ByteConst(4, 1), Pass(5, 48),    SameText(402, 4), SameText(54, 6),
    Pass(61, 26),    Pass(88, 44),    Pass(133, 52),  Pass(186, 20),    Same(207, 39),
    Same(246, 39),   Same(285, 39),   Same(324, 39),  Same(363, 39)};

// The office record, into a cleared record; the invoice numberings and the
// default title are set afterwards.
constexpr FieldMove kOffice[] = {
    Pass(0, 36),       Pass(37, 36),  Pass(74, 36),  SameText(111, 13), Pass(125, 26),
    Pass(245, 36),     SameText(204, 40), Same(282, 1), Pass(283, 26),  Same(349, 2),
    Same(310, 39)};

// Texts of the operator record, passed in place between the scrambles.
constexpr FieldMove kOperatorTexts[] = {Pass(24, 30), Pass(55, 16), Pass(93, 37)};

// Rights groups of the operator record: 16-bit sets at 133 + 2 * group.
constexpr std::size_t RightsOffset(int group) { return 133 + 2 * static_cast<std::size_t>(group); }

bool HasRight(ConstBytes rec, int group, uint16_t bits) {
  return FlagSet(GetU16(rec, RightsOffset(group)), bits);
}

}  // namespace

bool ConvertAddressBaseRecord(bool tax_office_mode, ConstBytes in, Bytes out) {
  FillBytes(out, 0, kAddressBaseRecordSize, 0);
  if (tax_office_mode) {
    ApplyMoves(in, out, kTaxOffice);
  } else {
    ApplyMoves(in, out, kAddress);
  }
  return true;
}

bool ConvertOfficeRecord(ConstBytes in, Bytes out) {
  FillBytes(out, 0, kOfficeRecordSize, 0);
  ApplyMoves(in, out, kOffice);
  // The invoice numberings start again with the new year.
  for (std::size_t i = 0; i < 4; ++i) {
    PutU16(out, 152 + 13 * i, 1);
    PutText(out, 154 + 13 * i, 10, "/2019", TextTail::Zero);
  }
  if (GetU8(out, 245) == 0) {
    PutText(out, 245, 36, "Prowadzenie księgi - {zamiesiac}"_cp, TextTail::Zero);
  }
  return true;
}

void ScrambleOperatorRecord(Bytes rec) {
  // The run-time generator of the accounting program: a linear congruential
  // step, then the high 32 bits of seed * 255.
  uint32_t seed = kOperatorScrambleSeed;
  for (std::size_t p = 0; p < kOperatorRecordSize; ++p) {
    seed = seed * 134775813u + 1u;
    auto r = static_cast<uint8_t>((uint64_t{seed} * 255u) >> 32);
    PutU8(rec, p, static_cast<uint8_t>(GetU8(rec, p) ^ r));
  }
}

bool ConvertOperatorRecord(Bytes rec) {
  ScrambleOperatorRecord(rec);
  PassTextsInPlace(rec, kOperatorTexts);
  // Rights the new version keeps apart: whoever had the broader right of the
  // old version gets the new one as well.
  uint16_t group3 = GetU16(rec, RightsOffset(3));
  if (HasRight(rec, 3, 4) && !HasRight(rec, 3, 16)) group3 |= 16;
  if (HasRight(rec, 5, 2) && !HasRight(rec, 3, 8)) group3 |= 8;
  PutU16(rec, RightsOffset(3), group3);
  ScrambleOperatorRecord(rec);
  return true;
}

}  // namespace qz
