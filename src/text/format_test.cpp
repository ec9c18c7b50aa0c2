/*
 * Tests the text, date, money and record-field helpers against hand-worked values. Covered cases
 * include negative counts, out-of-range indices, malformed hexadecimal groups, refused date texts
 * and rounding at exact halves.
 */
#include "text/format.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/cp852.h"

namespace qz {
namespace {

TEST(FormatTest, Texts) {
  EXPECT_EQ(PadRight(5, "ab"), "ab   ");
  EXPECT_EQ(PadRight(2, "abcd"), "ab");
  EXPECT_EQ(PadRight(0, "x"), "");
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(-2), "");
  EXPECT_EQ(IntToText(0), "0");
  // The minimum int is written as -2147483647 - 1 because 2147483648 alone does not fit an int
  // literal.
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToText(2019), "2019");
  EXPECT_EQ(TextIf(true, "x"), "x");
  EXPECT_EQ(TextIf(false, "x"), "");
  EXPECT_EQ(YearText(), "2019");
  // 980 has three digits, so one space goes in front.
  EXPECT_EQ(YearText(980), " 980");
}

TEST(FormatTest, MonthNames) {
  // In CP852 "Październik" is exactly 11 bytes, so no padding is added.
  EXPECT_EQ(MonthName(10), "Październik"_cp);
  EXPECT_EQ(MonthName(0), "-          ");
  EXPECT_EQ(MonthName(5), "Maj        ");
  // The text has 12 characters and is plain ASCII, so it needs no _cp.
  EXPECT_EQ(MonthName(15), "Korekty roku");  // longer than 11: kept whole
  // In CP852 the "ę" is one byte, so "Oczekujące" is 10 characters and one space pads it to 11.
  EXPECT_EQ(MonthName(14), "Oczekujące "_cp);
  EXPECT_EQ(MonthName(17), MonthName(0));
  EXPECT_EQ(MonthName(-1), MonthName(0));
}

TEST(FormatTest, WordsRoundTrip) {
  Words12 zeros{};
  Text z = WordsToText(zeros);
  EXPECT_EQ(z.size(), 60u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(z.substr(5 * i, 5), "$0000");
  EXPECT_EQ(TextToWords(z), zeros);

  Words12 w = {0, 1, 0xABCD, 0xFFFF, 10, 0x1000, 7, 8, 9, 0x00FF, 0xFF00, 0x1234};
  Text t = WordsToText(w);
  // Word 2 (0xABCD) starts at offset 10 because each group takes 5 characters.
  EXPECT_EQ(t.substr(10, 5), "$ABCD");
  EXPECT_EQ(TextToWords(t), w);
}

TEST(FormatTest, TextToWordsBadGroupsGiveZero) {
  // Lower-case hex is read, giving 0xFF, and "12345" is decimal. "$XYZ0", "abcde" (no "$", so
  // decimal) and "$    " fail on a digit. "99999" exceeds 0xFFFF, and "$0010" gives 16.
  Text t = "$00ff" "12345" "$XYZ0" "abcde" "$    " "99999" "$0010";  // 7 groups, 5 missing
  Words12 w = TextToWords(t);
  Words12 want = {0xFF, 12345, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0};
  EXPECT_EQ(w, want);
  EXPECT_EQ(TextToWords(""), Words12{});
}

TEST(FormatTest, Dates) {
  EXPECT_EQ(DateToText(MakeDate(5, 3, 2019)), "05-03-2019");
  EXPECT_EQ(DateToText(Date{}), "-");
  // The month length is not checked, so 31 February still prints.
  EXPECT_EQ(DateToText(MakeDate(31, 2, 2019)), "31-02-2019");
  // %04u pads year 7 to "0007".
  EXPECT_EQ(DateToText(MakeDate(1, 1, 7)), "01-01-0007");
  EXPECT_EQ(DateToText(MakeDate(32, 1, 2019)), "-");
  EXPECT_EQ(DateToText(MakeDate(1, 13, 2019)), "-");
  EXPECT_EQ(DateToText(MakeDate(1, 1, 3000)), "-");

  struct Case {
    const char* text;
    Date want;
  } cases[] = {
      {"05.03.2019", MakeDate(5, 3, 2019)},
      {"05-03-2019", MakeDate(5, 3, 2019)},
      {"31/12/2999", MakeDate(31, 12, 2999)},
      {"5-3-2019", Date{}},      // not 10 characters
      {"-", Date{}},
      {"", Date{}},
      {"00-03-2019", Date{}},    // not a valid date
      {"05-13-2019", Date{}},
      {"0a-03-2019", Date{}},    // not a number
      {"05-03-$7E3", Date{}},
      {"05-03-20190", Date{}},
  };
  // "05-03-$7E3" is refused by the "$" test and "05-03-20190" for being 11 characters long; the
  // separators "." and "/" are accepted.
  for (const Case& c : cases) EXPECT_EQ(TextToDate(c.text), c.want) << c.text;
}

TEST(FormatTest, DateField) {
  std::vector<uint8_t> rec(6, 0xEE);
  PutDate(rec, 1, MakeDate(5, 3, 2019));
  // 2019 is 0x07E3, stored low byte first after the day and month, while the bytes at 0 and 5 keep
  // their fill.
  EXPECT_EQ(rec, (std::vector<uint8_t>{0xEE, 5, 3, 0xE3, 0x07, 0xEE}));
  EXPECT_EQ(GetDate(rec, 1), MakeDate(5, 3, 2019));
  // Offset 3 needs bytes 3 to 6 of a 6-byte record, so it throws.
  EXPECT_THROW(PutDate(rec, 3, Date{}), std::out_of_range);
}

TEST(FormatTest, RoundMoney) {
  struct Case {
    double in, want;
  } cases[] = {
      {0.285, 0.29}, {-0.285, -0.29}, {1.004, 1.0},  {1.005, 1.01}, {-1.005, -1.01},
      {0.0, 0.0},    {2.675, 2.68},   {123456.785, 123456.79},       {-0.004, 0.0},
      {0.1 + 0.2, 0.3},
  };
  // 1.005*100 is 100.4999… in binary and still reaches 101. 0.1+0.2 is 0.30000000000000004 and
  // rounds to 0.3. -0.004 rounds to zero.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundMoney(c.in), c.want) << c.in;
}

TEST(FormatTest, AmountHelpers) {
  EXPECT_DOUBLE_EQ(CentsToAmount(12345), 123.45);
  EXPECT_DOUBLE_EQ(CentsToAmount(-1), -0.01);
  EXPECT_EQ(CentsToAmount(0), 0.0);

  double total = 1.0;
  AddIfNonZero(0.0, &total);
  AddIfNonZero(2.5, &total);
  EXPECT_DOUBLE_EQ(total, 3.5);

  total = 10.5;
  SubtractOrZero(10.5, &total);
  EXPECT_EQ(total, 0.0);
  total = 0.3;
  SubtractOrZero(0.1 + 0.2, &total);  // not equal: ordinary subtraction
  // 0.3 minus 0.30000000000000004 leaves about -5.6e-17.
  EXPECT_NE(total, 0.0);
  total = 4.0;
  SubtractOrZero(0.0, &total);
  EXPECT_EQ(total, 4.0);

  std::vector<uint8_t> rec(20, 0xAB);
  ZeroPair(rec, 2);
  EXPECT_EQ(GetReal(rec, 2), 0.0);
  EXPECT_EQ(GetReal(rec, 10), 0.0);
  // Bytes 1 and 18, just outside the 16 bytes from 2 to 17, keep their fill value.
  EXPECT_EQ(rec[1], 0xAB);
  EXPECT_EQ(rec[18], 0xAB);

  EXPECT_EQ(Low7(0x1FF), 0x7F);
  EXPECT_TRUE(CompEqual(int64_t{1} << 40, int64_t{1} << 40));
  EXPECT_TRUE(CompNegative(-1));
  EXPECT_FALSE(CompNegative(0));
}

TEST(FormatTest, Proportion) {
  std::vector<uint8_t> rec(900, 0);
  EXPECT_FALSE(ProportionSet(rec));
  EXPECT_DOUBLE_EQ(ApplyProportion(rec, 100.0), 100.0);

  PutU8(rec, 837, 23);  // a percentage of 23
  EXPECT_TRUE(ProportionSet(rec));
  EXPECT_DOUBLE_EQ(ApplyProportion(rec, 100.0), 77.0);
  // 10.01 * 77 / 100 is 7.7077.
  EXPECT_DOUBLE_EQ(ApplyProportion(rec, 10.01), 7.71);  // 7.7077 rounded

  PutI32(rec, 837, 2);  // a fraction 2/3 takes precedence
  PutI32(rec, 841, 3);
  // The non-zero denominator at 841 makes the fraction apply: 2 * 100 / 3 = 66.666…, rounded to
  // 66.67.
  EXPECT_DOUBLE_EQ(ApplyProportion(rec, 100.0), 66.67);

  std::vector<uint8_t> shorter(844, 0);
  // 844 bytes is one short of the 845 that the 32-bit read at 841 needs.
  EXPECT_THROW(ProportionSet(shorter), std::out_of_range);
}

TEST(FormatTest, FlagSet) {
  // 0x06D7 ends in nibble 0111, so bit 3 is clear. 0x0008 fails while 0x0004 and 0x0006 pass.
  // 0x000C fails because only one of its two bits is set.
  EXPECT_FALSE(FlagSet(0x06D7, 0x0008));
  EXPECT_TRUE(FlagSet(0x06D7, 0x0004));
  EXPECT_TRUE(FlagSet(0, 0));
  EXPECT_TRUE(FlagSet(0x06D7, 0x0006));
  EXPECT_FALSE(FlagSet(0x06D7, 0x000C));
}

}  // namespace
}  // namespace qz
