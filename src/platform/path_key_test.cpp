/*
 * Checks that paths written in different ways give one key, then the helpers that work on keys;
 * the expected keys are written with "/" and passed through K so that the same checks hold on
 * either separator.
 */
#include "platform/path_key.h"

#include <gtest/gtest.h>

#include "platform/path_names.h"
#include "text/cp852.h"

namespace qz {
namespace {

// A key as this system writes it: with its own separator.
Text K(const Text& with_slashes) { return WithNativeSeparators(with_slashes); }

TEST(PathKeyTest, OneKeyForEveryWayOfNamingAPath) {
  const Text key = PathKey("/biuro/RUR_2019/FIRMA/ŁÓDŹ.REK"_cp);
  // Other letter case, a doubled separator, "." and ".." steps and a trailing separator must each
  // fold to the same key.
  for (const Text& same : {"/biuro/rur_2019/firma/łódź.rek"_cp, "/biuro//./RUR_2019/x/../FIRMA/ŁóDŹ.rek"_cp,
                           "/biuro/RUR_2019/FIRMA/ŁÓDŹ.REK/"_cp}) {
    EXPECT_EQ(PathKey(same), key) << same;
  }
  // Plain letters in place of accented ones name another file.
  EXPECT_NE(PathKey("/biuro/RUR_2019/FIRMA/LODZ.REK"), key);
  EXPECT_EQ(PathKey("/"), K("/"));
  // A ".." above the root stays at the root.
  EXPECT_EQ(PathKey("/a/../.."), K("/"));
  EXPECT_EQ(PathKey("c:/Rur/a"), K("C:/RUR/A"));

  EXPECT_EQ(ParentKey(PathKey("/a/b/c")), K("/A/B"));
  EXPECT_EQ(ParentKey(K("/A")), K("/"));
  EXPECT_EQ(ParentKey("A"), "");
  EXPECT_EQ(LastName("/a/Bc/"), "Bc");
  EXPECT_TRUE(KeyWithin(K("/A/B/C"), K("/A/B")));
  EXPECT_TRUE(KeyWithin(K("/A/B"), K("/A/B")));
  // A prefix counts only up to a separator, so "/A/BC" is not below "/A/B".
  EXPECT_FALSE(KeyWithin(K("/A/BC"), K("/A/B")));
  EXPECT_TRUE(KeyWithin(K("/A"), K("/")));
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_TRUE(IsAbsolutePath("D:\\x"));
  EXPECT_FALSE(IsAbsolutePath("x/y"));
}

}  // namespace
}  // namespace qz
