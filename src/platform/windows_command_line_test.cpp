/*
 * Checks SplitCommandLine against a table of command lines and the arguments each must give.
 */
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

TEST(WindowsCommandLine, SplitsAsTheRuntimeDoes) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> args;
  };
  // The cases cover a name with no quotes, blanks and tabs between and after arguments, trailing
  // backslashes in both quoted and unquoted arguments, backslash runs before quotes, doubled
  // quotes, an empty quoted argument, UNC paths, non-ASCII letters, and an empty line, which gives
  // one empty name.
  const Case cases[] = {
      {u"qz18-19.exe", {u"qz18-19.exe"}},
      {u"\"C:\\Program Files\\qz\\qz18-19.exe\" C:\\RUR_2019\\",
       {u"C:\\Program Files\\qz\\qz18-19.exe", u"C:\\RUR_2019\\"}},
      {u"C:\\qz\\qz18-19.exe   a\tb  ", {u"C:\\qz\\qz18-19.exe", u"a", u"b"}},
      {u"x \"C:\\RUR 2019\\\\\"", {u"x", u"C:\\RUR 2019\\"}},
      {u"x \"a b\" c\"d e\"f", {u"x", u"a b", u"cd ef"}},
      {u"x a\\\\\\\"b", {u"x", u"a\\\"b"}},
      {u"x a\\\\b \\\\\\\\\"c d\"", {u"x", u"a\\\\b", u"\\\\c d"}},
      {u"x \"a \"\"b\"\" c\"", {u"x", u"a \"b\" c"}},
      {u"x \"\"", {u"x", u""}},
      {u"x /kprspis:SPIS.DAT \\\\server\\share\\RUR\\",
       {u"x", u"/kprspis:SPIS.DAT", u"\\\\server\\share\\RUR\\"}},
      {u"x \"\\\\server\\share\\RUR 2019\\\" /kprspis:A.DAT",
       {u"x", u"\\\\server\\share\\RUR 2019\\", u"/kprspis:A.DAT"}},
      {u"x \"Łódź\"", {u"x", u"Łódź"}},
      {u"", {u""}},
  };
  for (const Case& c : cases) {
    // Each UTF-16 unit is narrowed to one char for the failure message, so only ASCII lines read
    // as typed.
    EXPECT_EQ(SplitCommandLine(c.line), c.args) << std::string(c.line.begin(), c.line.end());
  }
}

}  // namespace
}  // namespace qz
