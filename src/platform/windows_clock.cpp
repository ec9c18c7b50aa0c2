#include "platform/windows_clock.h"

#include <windows.h>

namespace qz {

LocalTime WindowsClock::Now() {
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  LocalTime t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.day = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond > 59 ? 59 : st.wSecond;
  t.hundredths = st.wMilliseconds / 10;
  t.day_of_week = st.wDayOfWeek;
  return t;
}

uint64_t WindowsClock::MonotonicMs() {
  // The performance counter, not the tick count: that one moves in steps of
  // 10 to 16 ms.
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  const auto n = static_cast<uint64_t>(now.QuadPart);
  const auto f = static_cast<uint64_t>(frequency.QuadPart);
  return n / f * 1000 + n % f * 1000 / f;
}

void WindowsClock::SleepMs(int ms) {
  if (ms > 0) ::Sleep(static_cast<DWORD>(ms));
}

}  // namespace qz
