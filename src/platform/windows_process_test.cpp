#include "platform/windows_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/windows_clock.h"
#include "text/cp852.h"

namespace qz {
namespace {

TEST(WindowsProcessTest, ArgumentsPathAndEnvironmentInCp852) {
  ::SetEnvironmentVariableW(L"QZ_Test_Var", L"Za\u017C\u00F3\u0142\u0107 \u20AC");
  ProcessInfo p = ReadWindowsProcessInfo();
  ::SetEnvironmentVariableW(L"QZ_Test_Var", nullptr);
  ASSERT_FALSE(p.args.empty());
  // The path the system reports, with the program's own name at its end.
  ASSERT_GT(p.program_path.size(), 3u);
  EXPECT_EQ(p.program_path[1], ':');
  EXPECT_EQ(p.program_path.substr(p.program_path.size() - 4), ".exe");
  EXPECT_NE(p.args[0].find("platform_tests"), Text::npos);
  // Names without regard to case; a character CP852 lacks becomes "?".
  EXPECT_EQ(p.GetEnv("QZ_TEST_VAR"), "Zażółć ?"_cp);
  EXPECT_EQ(p.GetEnv("qz_test_var"), "Zażółć ?"_cp);
  EXPECT_EQ(p.GetEnv("QZ_TEST_UNSET_VAR"), "");
  // The drives' current directories ("=C:") are no variables.
  for (const auto& [name, value] : p.env) EXPECT_NE(name[0], '=') << name;
}

TEST(WindowsClockTest, LocalTimeMonotonicAndSleep) {
  WindowsClock clock;
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  LocalTime t = clock.Now();
  EXPECT_EQ(t.year, st.wYear);
  EXPECT_EQ(t.month, st.wMonth);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  EXPECT_LE(t.day_of_week, 6);
  uint64_t a = clock.MonotonicMs();
  clock.SleepMs(25);
  EXPECT_GE(clock.MonotonicMs() - a, 25u);
  clock.SleepMs(-5);
}

}  // namespace
}  // namespace qz
