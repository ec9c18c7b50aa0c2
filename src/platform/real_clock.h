#ifndef QZ_PLATFORM_REAL_CLOCK_H_
#define QZ_PLATFORM_REAL_CLOCK_H_

#include <cstdint>

#include "platform/clock.h"

namespace qz {

/// The system clock: local date and time of the machine, a steady
/// millisecond counter, and real sleeping.
class RealClock : public Clock {
 public:
  LocalTime Now() override;
  uint64_t MonotonicMs() override;
  void SleepMs(int ms) override;

 private:
  /// The local time of the whole second `second_` (seconds of the epoch).
  bool have_second_ = false;
  int64_t second_ = 0;
  LocalTime local_;
};

}  // namespace qz

#endif  // QZ_PLATFORM_REAL_CLOCK_H_
