/*
 * Tests ReadConfiguration on a Tessary.ini written into a temporary source folder. It covers the
 * ##PR overview, ##CO notice and ##PPH page header tags in their line and block forms, and the
 * ##AT entries that fill applies-to groups or add to built-in categories. It also covers the log
 * line for group names that IsSafeGroupName refuses, and the built-in categories that a fresh
 * ProjectConfiguration holds. ConfiguredProject writes the file and then reads it, so each case
 * starts from a new folder and a new configuration.
 */
#include <gtest/gtest.h>

#include "foundation/ErrorHandler.h"
#include "model/ProcDetails.h"
#include "run/ProjectConfiguration.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// The configuration read from a source folder that holds the given Tessary.ini.
class ConfiguredProject {
 public:
  // The file must exist before ReadConfiguration runs. SilentHost is used because no case expects
  // a question.
  explicit ConfiguredProject(const char* ini) {
    test::WriteFile(dir_ / "Tessary.ini", ini);
    ReadConfiguration(dir_.Path().string(), ColourTables(), SilentHost(), configuration);
  }
  test::TempDir dir_;
  ProjectConfiguration configuration;
};

TEST(ProjectConfigurationTest, ValueTags) {
  struct Case {
    const char* name;
    const char* ini;
    std::string overview, notice, header;
  };
  // Each ##PR line adds a blank and then its text, so two lines give " Sales database procedures".
  // When a file has no overview or notice, both come back as one blank, while the page header
  // comes back empty. Markup is kept only in a reduced form: script elements and the href and
  // onclick attributes go, while <b>, <i> and a bare <a> stay. The page header is trimmed, and its
  // line parts are joined with a blank, giving "Sales Team". The UTF-8 byte-order mark is not read
  // into the text.
  const Case cases[] = {
      {"line tags join with spaces", "##PR Sales database\r\n##PR procedures\r\n", " Sales database procedures", " ",
       ""},
      {"unix line ends read the same", "##PR Sales database\n##PR procedures\n", " Sales database procedures", " ", ""},
      {"tabs count as spaces", "##PR\tSales\tdatabase\r\n", " Sales database", " ", ""},
      {"tag anywhere, any case", "x ##pr Sales\r\n", " Sales", " ", ""},
      {"last line without a line break keeps the rest", "##PR Sales", " Sales", " ", ""},
      {"block read when no line tag", "##PR_BEGIN\r\nline one \r\nline two\r\n##PR_END\r\n", "  line one line two", " ",
       ""},
      {"block ignored when a line tag exists", "##PR_BEGIN\r\nblock\r\n##PR_END\r\n##PR line\r\n", " line", " ", ""},
      {"notice keeps its line breaks", "##CO (c) Example Ltd\r\n##CO All rights reserved.\r\n", " ",
       " (c) Example Ltd\r\n All rights reserved.\r\n", ""},
      {"the author's markup is sanitised",
       "##PR <b>Sales</b><script>x()</script>\r\n##CO <a href=\"javascript:x()\">(c)</a>\r\n"
       "##PPH <i onclick=\"x()\">Team</i>\r\n",
       " <b>Sales</b>", " <a>(c)</a>\r\n", "<i>Team</i>"},
      {"page header is trimmed", "##PPH   Sales   \r\n##PPH Team\r\n", " ", " ", "Sales Team"},
      {"page header block is trimmed", "##PPH_BEGIN Sales\r\nTeam ##PPH_END\r\n", " ", " ", "SalesTeam"},
      {"utf-8 text and a byte-order mark", "\xEF\xBB\xBF##PR Отчёты café\r\n", " Отчёты café", " ", ""},
  };
  for (const auto& c : cases) {
    // Names the case in any failure, since all rows run in one test.
    SCOPED_TRACE(c.name);
    ConfiguredProject cfg(c.ini);
    EXPECT_EQ(cfg.configuration.Overview, c.overview);
    EXPECT_EQ(cfg.configuration.NoticeText, c.notice);
    EXPECT_EQ(cfg.configuration.ProjectPageHeader, c.header);
  }
}

TEST(ProjectConfigurationTest, MissingFileChangesNothing) {
  test::ScriptedHost host;
  test::TempDir dir;
  ProjectConfiguration configuration;
  // The folder does not exist, so there is no ini file to read.
  ReadConfiguration((dir / "no-such-folder").string(), ColourTables(), host, configuration);
  EXPECT_EQ(configuration.Overview, "");
  EXPECT_EQ(configuration.NoticeText, "");
  EXPECT_EQ(configuration.AppliesToDescriptions.Count(), 0);
  // The seven built-in categories are there without any file, and no question is asked.
  EXPECT_EQ(configuration.CategoryDescriptions.Count(), 7);
  EXPECT_TRUE(host.Asked.empty());
}

TEST(ProjectConfigurationTest, Groups) {
  ConfiguredProject cfg(
      "##AT Reports ^^ Monthly reports\r\n"
      "##AT reports Daily runs\r\n"
      "##AT Month end^^Closing the books\r\n"
      "##AT Loaders\r\n"
      "##AT Cursors Avoid these.\r\n"
      "##AT Transactional\r\n");
  // "Reports" and "reports" are one group, and their descriptions are joined with a blank. Without
  // "^^", the first word is the name, as in "reports Daily runs". With "^^", the name may hold
  // blanks, as in "Month end". "Cursors" and "Transactional" name built-in categories, so they
  // change CategoryDescriptions and add no group. That leaves three groups.
  const auto& groups = cfg.configuration.AppliesToDescriptions;
  ASSERT_EQ(groups.Count(), 3);
  EXPECT_EQ(groups.Item("Reports")->Value, "Monthly reports Daily runs");
  EXPECT_EQ(groups.Item("Month end")->Value, "Closing the books");
  EXPECT_TRUE(groups.Exists("Loaders"));
  EXPECT_EQ(groups.Item("Loaders")->Value, "");
  // Text for a category is added after its built-in summary and a "<br><hr><br> " separator.
  EXPECT_EQ(cfg.configuration.CategoryDescriptions.Item("Cursors")->Value,
            "The procedures listed all make use of at least one cursor to perform their operations. <br><hr><br> "
            "Avoid these.");
  EXPECT_EQ(cfg.configuration.CategoryDescriptions.Item("Transactional")->Value, "");
  EXPECT_FALSE(groups.Exists("Cursors"));
}

TEST(ProjectConfigurationTest, GroupNamesThatCannotNameAPageAreRefused) {
  test::TempDir logDir;
  SetLogFilePath((logDir / "run.log").string());
  ConfiguredProject cfg(
      "##AT ../../etc/evil ^^ escapes the output folder\r\n"
      "##AT /tmp/abs ^^ absolute\r\n"
      "##AT .. ^^ parent\r\n"
      "##AT a\\b ^^ backslash\r\n"
      "##AT what? ^^ question mark\r\n"
      "##AT ^^ no name\r\n"
      "##AT Отчёты ^^ Cyrillic is fine\r\n"
      "##AT Month end ^^ so are spaces\r\n");
  std::vector<std::string> names;
  // Only the Cyrillic and spaced names survive, in file order. Path parts, "..", a backslash, a
  // question mark and an empty name are each refused.
  for (const auto& g : cfg.configuration.AppliesToDescriptions) names.push_back(g->Key);
  EXPECT_EQ(names, (std::vector<std::string>{"Отчёты", "Month end"}));
  const std::string log = test::ReadFile(logDir / "run.log");
  EXPECT_NE(log.find("The applies-to group [../../etc/evil] of Tessary.ini cannot name a page file and is ignored."),
            std::string::npos);
  SetLogFilePath("");
}

TEST(ProjectConfigurationTest, BuiltInCategoriesInOrderWithTheirSummaries) {
  ProjectConfiguration configuration;
  std::vector<std::string> names;
  // The built-in categories keep this fixed order, which is what iteration returns.
  for (const auto& item : configuration.CategoryDescriptions) names.push_back(item->Key);
  EXPECT_EQ(names, (std::vector<std::string>{"Cursors", "Modifies data", "Returns data", "Transactional", "Examples",
                                             "Executes procedures", "Uncategorized"}));
  EXPECT_EQ(configuration.CategoryDescriptions.Item("Returns data")->Value,
            "The procedures listed all return data by way of a result set or output parameters.  If the return "
            "method includes result sets, at least one result set is listed. <br><hr><br>");
  // Long summaries are kept whole: the lists do not cut at 255 characters.
  configuration.CategoryDescriptions.Add("Cursors", std::string(300, 'x'));
  EXPECT_EQ(configuration.CategoryDescriptions.Item("Cursors")->Value.str().size(), 300u);
  EXPECT_EQ(configuration.AppliesToDescriptions.Count(), 0);
  EXPECT_EQ(Catalogue().AppliesToMembers.Count(), 0);
}

TEST(ProjectConfigurationTest, SafeGroupNames) {
  struct Case {
    std::string name;
    bool safe;
  };
  // A dot inside a name is allowed, but "." and ".." alone are not. Separators, the drive colon,
  // wildcards, quotes, angle brackets, the pipe, "#", "%", ";" and a line break are each refused.
  // The length limit falls between 247 characters, which pass, and 248, which fail.
  const Case cases[] = {
      {"Reports", true},
      {"Month end", true},
      {"Отчёты", true},
      {"v1.2", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:x", false},
      {"a*", false},
      {"a\"b", false},
      {"<b>", false},
      {"a|b", false},
      {"Q1#2", false},
      {"50%", false},
      {"a;b", false},
      {std::string("a\nb"), false},
      {std::string(247, 'x'), true},
      {std::string(248, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeGroupName(c.name), c.safe) << c.name;
}

}  // namespace
}  // namespace tessary
