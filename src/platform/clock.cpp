/*
 * Packs a date and time into DOS form, from a time or a clock.
 */
#include "platform/clock.h"

namespace qz {

uint32_t PackedNow(const LocalTime& t) {
  uint32_t date = static_cast<uint32_t>((t.year - 1980) * 512 + t.month * 32 + t.day) & 0xFFFF;
  // Two-second steps: 59 s packs as 29.
  uint32_t time = static_cast<uint32_t>(t.hour * 2048 + t.minute * 32 + t.second / 2) & 0xFFFF;
  return date << 16 | time;
}

uint32_t PackedNow(Clock& clock) { return PackedNow(clock.Now()); }

}  // namespace qz
