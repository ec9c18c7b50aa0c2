/*
 * Checks DOS packing of one time, given directly and through a virtual clock.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/virtual_clock.h"

namespace qz {
namespace {

TEST(ClockTest, PackedNow) {
  LocalTime t{2019, 3, 5, 13, 45, 59, 0, 2};
  // 39 is 2019 - 1980; 59 s packs as 29.
  uint32_t want = ((39u * 512 + 3 * 32 + 5) << 16) | (13u * 2048 + 45 * 32 + 29);
  EXPECT_EQ(PackedNow(t), want);
  VirtualClock clock(t);
  EXPECT_EQ(PackedNow(clock), want);
}

}  // namespace
}  // namespace qz
