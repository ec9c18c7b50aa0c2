/*
 * Checks that the name code moves cut over-long stored lengths to each field's maximum and leave
 * the bytes past the texts alone, and that the text pass and block conversion change nothing.
 */
#include "text/text_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/cp852.h"
#include "text/record_moves.h"

namespace qz {
namespace {

TEST(TextPassTest, NameCodeMovesCutBothTextsAndKeepTheRest) {
  std::vector<uint8_t> source(80, 'S');
  source[0] = 70;  // above the name's maximum of 65
  source[66] = 9;  // above the code's maximum of 4
  std::vector<uint8_t> target(80, 0xEE);
  ApplyMoves(source, target, NameCodeMoves(0));
  EXPECT_EQ(GetText(target, 0, 255), std::string(65, 'S'));
  EXPECT_EQ(target[66], 4);
  EXPECT_EQ(GetText(target, 66, 4), "SSSS");
  // Byte 71 is the first byte after the code field, whose length is at 66 and characters at
  // 67..70.
  EXPECT_EQ(target[71], 0xEE);
  EXPECT_EQ(target[79], 0xEE);

  EXPECT_EQ(PassText("Łódź"_cp), "Łódź"_cp);
  std::vector<uint8_t> block = {1, 2, 3};
  NoBlockConversion(block.size(), block);
  EXPECT_EQ(block, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace qz
