/*
 * Runs FindSwitch and SwitchValue over a table of modes and names on one argument list. args[0] is
 * never searched, so "kprspis:" resolves to index 1.
 */
#include "platform/switches.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(SwitchTest, FindSwitchAndSwitchValue) {
  ProcessInfo p;
  p.args = {"/kprspis:PROGRAM", "/kprspis:A.DAT", "-Tryb", "kolor=1"};
  struct Case {
    int mode;
    const char* name;
    bool found;
    int position;
    const char* value;
  };
  // Mode 0 needs matching case, so "KPRSPIS:" and "tryb" miss there but match in mode 1.
  const Case cases[] = {
      {1, "/kprspis:", true, 1, "A.DAT"}, {1, "-KPRSPIS:", true, 1, "A.DAT"},
      {0, "KPRSPIS:", false, -1, ""},     {0, "kprspis:", true, 1, "A.DAT"},
      {0, "/Tryb", true, 2, ""},          {0, "tryb", false, -1, ""},
      {1, "tryb", true, 2, ""},           {1, "/kolor=", true, 3, "1"},
      {1, "brak", false, -1, ""},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows that each call overwrites the position, with -1 on a miss.
    int position = 99;
    EXPECT_EQ(FindSwitch(p, c.mode, c.name, &position), c.found) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(SwitchValue(p, c.mode, c.name), c.value) << c.name;
  }
}

}  // namespace
}  // namespace qz
