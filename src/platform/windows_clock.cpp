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

uint64_t WindowsClock::MonotonicMs() { return ::GetTickCount64(); }

void WindowsClock::SleepMs(int ms) {
  if (ms > 0) ::Sleep(static_cast<DWORD>(ms));
}

}  // namespace qz
