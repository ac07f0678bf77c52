#include <gtest/gtest.h>

#include "model/RunOptions.h"

using namespace tessary;

// The output name names files in the output folder and is written into the help project file.
TEST(OutputFileName, APlainFileNameOnly) {
  struct Case {
    const char* name;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"Sales", true},
      {"Sales.chm", true},
      {"Help.en.chm", true},
      {"Ünïcode.chm", true},
      {"/home/me/notes.txt", false},
      {"../x", false},
      {"..", false},
      {"a..b", false},
      {"sub\\x.chm", false},
      {"a\nb", false},
      {"a\r\n[FILES]", false},
      {"a\tb", false},
      {".hidden", false},
      {"a\x7f", false},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputFileNameProblem(c.name).empty(), c.usable) << c.name;
}
