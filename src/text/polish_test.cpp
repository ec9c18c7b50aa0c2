#include "text/polish.h"

#include <gtest/gtest.h>

#include "text/cp852.h"

namespace qz {
namespace {

TEST(PolishTest, CaseMapping) {
  EXPECT_EQ(UpperPL("żółć"_cp), "ŻÓŁĆ"_cp);
  EXPECT_EQ(LowerPL("ĄĘ"_cp), "ąę"_cp);
  EXPECT_EQ(UpperPL("Zażółć gęślą jaźń 12"_cp), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ 12"_cp);
  EXPECT_EQ(LowerPL("ZAŻÓŁĆ GĘŚLĄ JAŹŃ ÜËÄÖŐČŠ"_cp), "zażółć gęślą jaźń üëäöőčš"_cp);
  EXPECT_EQ(UpCasePL(0xE1), 0xE1);  // ß has no capital
  EXPECT_EQ(UpCasePL('7'), '7');
  EXPECT_EQ(LoCasePL('@'), '@');
  // Every byte goes back and forth through the pair of tables unchanged.
  for (int c = 0; c < 256; ++c) {
    uint8_t up = UpCasePL(static_cast<uint8_t>(c));
    if (up != c) {
      EXPECT_EQ(LoCasePL(up), c) << c;
    }
  }
}

TEST(PolishTest, UpCaseKeyStopsAt0xA5) {
  EXPECT_EQ(UpperKey("t"), "T");
  EXPECT_EQ(UpCaseKey(0xBE), 0xBE);  // ż
  EXPECT_EQ(UpCaseKey(0xAB), 0xAB);  // ź
  EXPECT_EQ(UpCaseKey(0xA5), 0xA4);  // ą
  EXPECT_EQ(UpperKey("łśćó"_cp), "ŁŚĆÓ"_cp);
  EXPECT_EQ(UpCaseKey(0x82), 0x90);  // é
}

// The capital of a small Latin letter of Latin-1 or Latin Extended-A (the
// letters CP852 holds); other characters come back as they are.
char32_t LatinCapital(char32_t u) {
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 0x20;
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) return u % 2 == 1 ? u - 1 : u;
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return u % 2 == 0 ? u - 1 : u;
  return u;
}

TEST(PolishTest, UpCaseKeyGivesEverySmallLetterOf0x80To0xA5ItsCapital) {
  for (int b = 0x80; b <= 0xA5; ++b) {
    const char32_t u = kCp852ToUnicode[static_cast<std::size_t>(b)];
    uint8_t capital = static_cast<uint8_t>(b);
    if (LatinCapital(u) != u) UnicodeToCp852(LatinCapital(u), &capital);
    const uint8_t want = capital;
    EXPECT_EQ(UpCaseKey(static_cast<uint8_t>(b)), want) << std::hex << b;
  }
  EXPECT_EQ(UpCaseKey(0x93), 0xE2);  // ô
}

TEST(PolishTest, ComparePL) {
  struct Case {
    Text a, b;
    int want;
  } cases[] = {
      {"Łódź"_cp, "Lódź"_cp, -1},  // Ł after L
      {"kot", "kota", 1},
      {"", "", 0},
      {"a_b", "a b", 1},           // "_" before the space
      {"Żuk"_cp, "Źle"_cp, 1},     // Ż before Ź
      {"A", "a", 1},
      {"a", "Ą"_cp, 1},
      {"Z", "[", 1},
      {"~", "\x7f", 1},            // outside the alphabet: after everything
      {"\x7f", "\xb0", 0},         // two unsorted bytes weigh the same
      {"ab", "ab", 0},
      {"b", "a", -1},
      {"", "\x01", 1},
      {"Ś"_cp, "Sz", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePL(c.a, c.b), c.want) << Cp852ToUtf8(c.a) << " vs " << Cp852ToUtf8(c.b);
    EXPECT_EQ(ComparePL(c.b, c.a), -c.want) << Cp852ToUtf8(c.a) << " vs " << Cp852ToUtf8(c.b);
  }
}

TEST(PolishTest, AlphabetWeights) {
  EXPECT_EQ(CollationWeight(0x00), 1);
  EXPECT_EQ(CollationWeight('_'), 33);
  EXPECT_EQ(CollationWeight(' '), 34);
  EXPECT_EQ(CollationWeight('@'), 66);
  EXPECT_EQ(CollationWeight('A'), 67);
  EXPECT_EQ(CollationWeight(0xAB), 150);  // ź closes the letters
  EXPECT_EQ(CollationWeight('~'), 159);
  EXPECT_EQ(CollationWeight(0x7F), 255);
  // 159 distinct weights, one per byte of the alphabet.
  int sorted = 0;
  for (int c = 0; c < 256; ++c) sorted += CollationWeight(static_cast<uint8_t>(c)) != 255;
  EXPECT_EQ(sorted, 159);
}

}  // namespace
}  // namespace qz
