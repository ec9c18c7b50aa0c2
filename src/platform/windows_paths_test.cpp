/*
 * Checks the Windows path helpers against tables of paths and names, each failure reporting the
 * input it failed on.
 */
#include "platform/windows_paths.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(WindowsPaths, RootLength) {
  struct Case {
    const char* path;
    std::size_t root;
  };
  const Case cases[] = {
      {"C:\\RUR_2018\\", 3},
      {"c:/RUR_2018/", 3},
      {"C:RUR", 2},
      {"\\RUR_2018\\", 1},
      {"RUR_2018\\FIRMA", 0},
      {"", 0},
      {"\\\\server\\share\\RUR_2018\\", 15},
      {"\\\\server\\share", 14},
      {"//server/share/x", 15},
      {"\\\\server", 8},
      {"\\\\?\\C:\\long\\path", 7},
      {"\\\\.\\Z:\\tmp", 7},
      {"\\\\?\\UNC\\server\\share\\RUR", 21},
      {"\\\\?\\unix\\tmp", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(PathRootLength(c.path), c.root) << c.path;
}

TEST(WindowsPaths, DeviceNamesAndForbiddenComponents) {
  for (const char* name : {"CON", "con", "Nul.txt", "AUX.", "prn ", "COM1", "com9.dat", "LPT3",
                           "CONIN$", "conout$", "Con .ini"}) {
    EXPECT_TRUE(IsReservedDeviceName(name)) << name;
    EXPECT_TRUE(IsForbiddenComponent(name)) << name;
  }
  // Near misses: longer or shorter bases, a letter before the name, and a leading dot that leaves
  // an empty base.
  for (const char* name : {"CONSOLE", "NULL.TXT", "COM10", "LPT", "COM", "ACON", "FIRMA1",
                           "2019_ROK.REK", ".con"}) {
    EXPECT_FALSE(IsReservedDeviceName(name)) << name;
  }
  // Each listed byte alone forbids a component; the split literal keeps \x01 from taking the b
  // into its hex escape.
  for (const char* name : {"a*b", "a?b", "a:b", "a<b", "a>b", "a|b", "a\"b", "a\x01" "b"}) {
    EXPECT_TRUE(IsForbiddenComponent(name)) << name;
  }
  // A space and bytes at or above 0x80 are allowed.
  EXPECT_FALSE(IsForbiddenComponent("Zażółć \x88\xa5.rek"));
}

TEST(WindowsPaths, UncShareRootAndLongForms) {
  EXPECT_TRUE(IsUncShareRoot("\\\\server\\share"));
  EXPECT_TRUE(IsUncShareRoot("//server/share"));
  EXPECT_FALSE(IsUncShareRoot("\\\\server\\share\\"));
  EXPECT_FALSE(IsUncShareRoot("\\\\server\\share\\RUR"));
  EXPECT_FALSE(IsUncShareRoot("\\\\server"));
  EXPECT_FALSE(IsUncShareRoot("\\\\?\\C:"));
  EXPECT_FALSE(IsUncShareRoot("C:\\x"));
  EXPECT_EQ(LongPathForm(u"C:\\a\\b"), u"\\\\?\\C:\\a\\b");
  EXPECT_EQ(LongPathForm(u"\\\\server\\share\\a"), u"\\\\?\\UNC\\server\\share\\a");
  EXPECT_EQ(LongPathForm(u"\\\\?\\C:\\a"), u"\\\\?\\C:\\a");
  EXPECT_EQ(LongPathForm(u"\\\\.\\Z:\\a"), u"\\\\.\\Z:\\a");
}

}  // namespace
}  // namespace qz
