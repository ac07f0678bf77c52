#include <gtest/gtest.h>

#include <iostream>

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
      // The names of the run's own files: the compiler would replace one of them.
      {"site.js", false},
      {"Default.HTML", false},
      {"stylesheet.css", false},
      {"Sales.hhp", false},
      {"3_0.html", false},
      {"README.md", false},
      {"Sales.js.chm", true},
  };
  for (const auto& c : cases) {
    std::cout << "case: " << c.name << "\n";
    EXPECT_EQ(OutputFileNameProblem(c.name).empty(), c.usable) << c.name;
  }
}
