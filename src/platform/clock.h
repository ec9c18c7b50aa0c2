#ifndef QZ_PLATFORM_CLOCK_H_
#define QZ_PLATFORM_CLOCK_H_

#include <cstdint>

namespace qz {

/// Local date and time as the program shows and stores it.
struct LocalTime {
  int year = 2019, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int day_of_week = 2;  ///< 0 = Sunday
};

/// Time source and sleeping. The real clock sleeps; the virtual clock of the
/// tests advances at once.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  /// Milliseconds from an arbitrary start, never going back.
  virtual uint64_t MonotonicMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

/// Date and time in the packed DOS form: high word (year - 1980) * 512 +
/// month * 32 + day, low word hour * 2048 + minute * 32 + second / 2.
uint32_t PackedNow(const LocalTime& t);
uint32_t PackedNow(Clock& clock);

}  // namespace qz

#endif  // QZ_PLATFORM_CLOCK_H_
