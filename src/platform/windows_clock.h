#ifndef QZ_PLATFORM_WINDOWS_CLOCK_H_
#define QZ_PLATFORM_WINDOWS_CLOCK_H_

#include "platform/clock.h"

namespace qz {

/// The system clock on Windows: the machine's local date and time, a
/// steady millisecond count, and real sleeping.
class WindowsClock : public Clock {
 public:
  LocalTime Now() override;
  uint64_t MonotonicMs() override;
  void SleepMs(int ms) override;
};

}  // namespace qz

#endif  // QZ_PLATFORM_WINDOWS_CLOCK_H_
