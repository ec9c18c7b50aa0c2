#ifndef QZ_TESTS_SUPPORT_VIRTUAL_CLOCK_H_
#define QZ_TESTS_SUPPORT_VIRTUAL_CLOCK_H_

#include <cstdint>

#include "platform/clock.h"

namespace qz {

/// A clock for tests: starts at a fixed local time and moves only when the
/// program sleeps (or the test advances it).
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(LocalTime start = LocalTime{2019, 1, 2, 10, 0, 0, 0, 3});
  LocalTime Now() override;
  uint64_t MonotonicMs() override { return now_ms_; }
  void SleepMs(int ms) override;
  void Advance(uint64_t ms) { now_ms_ += ms; }
  /// Total milliseconds slept by the program.
  uint64_t slept_ms() const { return slept_ms_; }

 private:
  LocalTime start_;
  uint64_t now_ms_ = 0;
  uint64_t slept_ms_ = 0;
};

}  // namespace qz

#endif  // QZ_TESTS_SUPPORT_VIRTUAL_CLOCK_H_
