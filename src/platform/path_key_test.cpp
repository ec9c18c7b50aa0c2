#include "platform/path_key.h"

#include <gtest/gtest.h>

#include "text/cp852.h"

namespace qz {
namespace {

TEST(PathKeyTest, OneKeyForEveryWayOfNamingAPath) {
  const Text key = PathKey("/biuro/RUR_2019/FIRMA/ŁÓDŹ.REK"_cp);
  for (const Text& same : {"/biuro/rur_2019/firma/łódź.rek"_cp, "/biuro//./RUR_2019/x/../FIRMA/ŁóDŹ.rek"_cp,
                           "/biuro/RUR_2019/FIRMA/ŁÓDŹ.REK/"_cp}) {
    EXPECT_EQ(PathKey(same), key) << same;
  }
  EXPECT_NE(PathKey("/biuro/RUR_2019/FIRMA/LODZ.REK"), key);
  EXPECT_EQ(PathKey("/"), "/");
  EXPECT_EQ(PathKey("/a/../.."), "/");
  EXPECT_EQ(PathKey("c:/Rur/a"), "C:/RUR/A");

  EXPECT_EQ(ParentKey(PathKey("/a/b/c")), "/A/B");
  EXPECT_EQ(ParentKey("/A"), "/");
  EXPECT_EQ(ParentKey("A"), "");
  EXPECT_EQ(LastName("/a/Bc/"), "Bc");
  EXPECT_TRUE(KeyWithin("/A/B/C", "/A/B"));
  EXPECT_TRUE(KeyWithin("/A/B", "/A/B"));
  EXPECT_FALSE(KeyWithin("/A/BC", "/A/B"));
  EXPECT_TRUE(KeyWithin("/A", "/"));
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_TRUE(IsAbsolutePath("D:\\x"));
  EXPECT_FALSE(IsAbsolutePath("x/y"));
}

}  // namespace
}  // namespace qz
