#include "platform/real_clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace qz {

LocalTime RealClock::Now() {
  struct timespec ts;
#if defined(CLOCK_REALTIME_COARSE)
  // The time of the last clock tick (a few milliseconds at most): a stamp in
  // hundredths needs no more, and it costs a fraction of the exact time,
  // asked for every ledger entry.
  ::clock_gettime(CLOCK_REALTIME_COARSE, &ts);
#else
  ::clock_gettime(CLOCK_REALTIME, &ts);
#endif
  // The local time changes (time zone and summer time included) only from
  // one whole second to the next; the program asks for it for every ledger
  // entry it converts.
  if (!have_second_ || ts.tv_sec != second_) {
    struct tm tm{};
    ::localtime_r(&ts.tv_sec, &tm);
    LocalTime& t = local_;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    // A leap second shows as the last second of its minute.
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    t.day_of_week = tm.tm_wday;
    second_ = ts.tv_sec;
    have_second_ = true;
  }
  LocalTime t = local_;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

uint64_t RealClock::MonotonicMs() {
  auto d = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void RealClock::SleepMs(int ms) {
  if (ms <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace qz
