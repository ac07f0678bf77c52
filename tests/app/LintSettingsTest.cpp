/*
 * Tests how lint settings are read from text. ApplyLintLines applies the "setting = value" lines
 * of a [lint] section to a LintSettings and returns its problems as "file:line: message" strings.
 * LintSectionOf cuts that section out of a project file, and ApplyProjectLintSection combines the
 * two.
 */
#include <gtest/gtest.h>

#include "app/LintSettings.h"

using namespace tessary;

TEST(LintSettings, LinesEnableDisableAndSetTheLimits) {
  LintSettings settings;
  // "disable = all" followed by "enable" leaves only the named rules. Lines starting '#' or ';'
  // are comments, and a CR LF ending is accepted.
  const auto problems = ApplyLintLines(
      "# comment\n[lint]\ndisable = all\nenable = undocumented-procedure, call-unresolved\r\n"
      "werror = true\nfail-under = 75.5\n; another comment\n",
      ".tessary-lint", settings);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(settings.Rules, (std::set<LintRule>{LintRule::UndocumentedProcedure, LintRule::CallUnresolved}));
  EXPECT_TRUE(settings.Werror);
  EXPECT_EQ(settings.FailUnder, 75.5);
}

TEST(LintSettings, BadLinesAreReportedWithTheirPlaceAndGoodOnesStillApply) {
  LintSettings settings;
  const auto problems = ApplyLintLines(
      "disable = undocumented-parameter, no-such-rule\nwerror = maybe\nfail-under = 120\ncolour = red\njunk\n"
      "[other]\nwerror = 1\n",
      "x.lint", settings);
  const std::vector<std::string> expected = {
      "x.lint:1: unknown rule 'no-such-rule'",
      "x.lint:2: werror takes true or false, not 'maybe'",
      "x.lint:3: fail-under takes a percentage from 0 to 100, not '120'",
      "x.lint:4: unknown setting 'colour' (enable, disable, werror, fail-under)",
      "x.lint:5: expected 'setting = value'",
      "x.lint:6: only a [lint] section is read here",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_FALSE(settings.Rules.count(LintRule::UndocumentedParameter));
  EXPECT_TRUE(settings.Werror);
  EXPECT_FALSE(settings.FailUnder);
}

TEST(LintSettings, ProjectFileSectionIsFoundAndNumberedInTheFile) {
  const std::string file =
      "AppSettings=a\r\nProjectFiles=b\r\n[lint]\r\ndisable = undocumented-result-set\r\nbad line\r\n[next]\r\nx=y\r\n";
  // The section runs from its header up to the next header, and problems carry the line number
  // within the whole file, here 5.
  EXPECT_EQ(LintSectionOf(file), "[lint]\r\ndisable = undocumented-result-set\r\nbad line\r\n");
  LintSettings settings;
  EXPECT_EQ(ApplyProjectLintSection(file, "p.Tessary", settings),
            std::vector<std::string>{"p.Tessary:5: expected 'setting = value'"});
  EXPECT_FALSE(settings.Rules.count(LintRule::UndocumentedResultSet));
  EXPECT_EQ(LintSectionOf("AppSettings=a\r\n"), "");
}
