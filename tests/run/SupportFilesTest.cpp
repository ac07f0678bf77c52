#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "run/HTMLGenerator.h"
#include "run/SupportFiles.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

const char* const kSupportFiles[] = {
    "template.nhhk",  "template_at.nhtml",  "template.nhhc",     "template.nhhp",   "template_sp.nhtml",
    "ColorTable.txt", "ColorProcTable.txt", "ColorSetTable.txt", "ColorGlobal.txt", "ColorSystem.txt"};

// A support folder holding copies of the support files the build installed.
class InstalledCopy {
 public:
  InstalledCopy() {
    for (const char* name : kSupportFiles) fs::copy_file(fs::path(TESSARY_BINARY_DIR) / name, dir_ / name);
  }
  const fs::path& Path() const { return dir_.Path(); }

 private:
  test::TempDir dir_;
};

TEST(SupportFilesTest, BuildInstallsEveryFileAndTheGeneratorLoadsThem) {
  test::SupportFolderOverride home(TESSARY_BINARY_DIR);
  test::ScriptedHost host;
  HTMLGenerator gen(&host);
  EXPECT_TRUE(host.Asked.empty());
  EXPECT_TRUE(gen.ConfigurationValid);
  for (const std::string* t : {&gen.TemplateHHK, &gen.TemplateAt, &gen.TemplateHHC, &gen.TemplateHHP, &gen.TemplateSP})
    EXPECT_FALSE(t->empty());
  EXPECT_NE(gen.TemplateSP.find("##TemplateCopy"), std::string::npos);
  EXPECT_EQ(gen.ColorTable.Item("select")->Value, "blue");
  EXPECT_EQ(gen.ColorSetTable.Item("nocount")->Value, "blue");
  EXPECT_EQ(gen.ColorGlobal.Item("@@ROWCOUNT")->Value, "magenta");
  EXPECT_TRUE(gen.ColorSystem.Exists("sys.objects"));
  EXPECT_TRUE(gen.ColorProcTable.Exists("sp_executesql"));
}

TEST(SupportFilesTest, BuiltInCategoriesInOrderWithTheirSummaries) {
  test::SupportFolderOverride home(TESSARY_BINARY_DIR);
  HTMLGenerator gen;
  std::vector<std::string> names;
  for (const auto& item : gen.CategoryDescriptions) names.push_back(item->Key);
  EXPECT_EQ(names, (std::vector<std::string>{"Cursors", "Modifies data", "Returns data", "Transactional", "Examples",
                                             "Executes procedures", "Uncategorized"}));
  EXPECT_EQ(gen.CategoryDescriptions.Item("Returns data")->Value,
            "The procedures listed all return data by way of a result set or output parameters.  If the return "
            "method includes result sets, at least one result set is listed. <br><hr><br>");
  // Long summaries are kept whole: the lists do not cut at 255 characters.
  gen.CategoryDescriptions.Add("Cursors", std::string(300, 'x'));
  EXPECT_EQ(gen.CategoryDescriptions.Item("Cursors")->Value.size(), 300u);
  EXPECT_EQ(gen.AppliesToDescriptions.Count(), 0);
  EXPECT_EQ(gen.AppliesToMembers.Count(), 0);
}

TEST(SupportFilesTest, EachMissingFileIsReportedAndTheOthersStillLoad) {
  for (const char* missing : kSupportFiles) {
    SCOPED_TRACE(missing);
    InstalledCopy copy;
    fs::remove(copy.Path() / missing);
    test::SupportFolderOverride home(copy.Path());
    test::ScriptedHost host;
    HTMLGenerator gen(&host);
    ASSERT_EQ(host.Asked.size(), 1u);
    EXPECT_EQ(host.Asked[0].Text, std::string("Missing configuration file ") + missing +
                                      ".  Please contact Morvane Support for assistance.");
    EXPECT_EQ(host.Asked[0].Title, "Missing Configuration file.");
    EXPECT_EQ(host.Asked[0].Icon, MsgIcon::Critical);
    const bool isTemplate = std::string(missing).rfind("template", 0) == 0;
    EXPECT_EQ(gen.ConfigurationValid, !isTemplate);
    EXPECT_EQ(gen.TemplateSP.empty(), std::string(missing) == "template_sp.nhtml");
    EXPECT_EQ(gen.TemplateHHK.empty(), std::string(missing) == "template.nhhk");
    EXPECT_EQ(gen.ColorTable.Count() == 0, std::string(missing) == "ColorTable.txt");
    EXPECT_EQ(gen.ColorSystem.Count() == 0, std::string(missing) == "ColorSystem.txt");
  }
}

TEST(SupportFilesTest, TemplatesAreDecodedFromHex) {
  struct Case {
    std::string file;
    std::string text;
  };
  const Case cases[] = {
      {"3C703E", "<p>"},
      {"", ""},
      {"3c2F703e", "</p>"},
      {"3C70\r\n3E\r\n", "<p>"},
      {"D0B0C3A9", "\xD0\xB0\xC3\xA9"},  // UTF-8 bytes come back unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    InstalledCopy copy;
    test::WriteFile(copy.Path() / "template_sp.nhtml", c.file);
    test::SupportFolderOverride home(copy.Path());
    test::ScriptedHost host;
    HTMLGenerator gen(&host);
    EXPECT_EQ(gen.TemplateSP, c.text);
    EXPECT_TRUE(gen.ConfigurationValid);
    EXPECT_TRUE(host.Asked.empty());
  }
}

TEST(SupportFilesTest, MalformedHexIsRefused) {
  std::string text;
  for (const std::string bad : {"3C7", "3G", "<p>"}) {
    EXPECT_FALSE(DecodeHexText(bad, text)) << bad;
  }
  InstalledCopy copy;
  test::WriteFile(copy.Path() / "template.nhhc", "<html>");
  test::SupportFolderOverride home(copy.Path());
  test::ScriptedHost host;
  HTMLGenerator gen(&host);
  EXPECT_FALSE(gen.ConfigurationValid);
  EXPECT_TRUE(gen.TemplateHHC.empty());
  ASSERT_EQ(host.Asked.size(), 1u);
}

TEST(SupportFilesTest, ColourTableWithUnixLineEndsLoadsOneEntryPerLine) {
  InstalledCopy copy;
  test::WriteFile(copy.Path() / "ColorTable.txt", "SELECT=blue\nFROM=#0000FF\n");
  test::SupportFolderOverride home(copy.Path());
  HTMLGenerator gen;
  EXPECT_EQ(gen.ColorTable.Count(), 2);
  EXPECT_EQ(gen.ColorTable.Item("from")->Value, "#0000FF");
}

TEST(SupportFilesTest, UnknownSupportFolderFailsCreation) {
  test::TempDir dir;
  test::SupportFolderOverride home(dir / "not-there");
  try {
    HTMLGenerator gen;
    FAIL() << "created without a support folder";
  } catch (const TessaryError& e) {
    EXPECT_EQ(e.Description, "System was not correctly installed.");
    EXPECT_EQ(e.Source, "System Configuration");
  }
}

}  // namespace
}  // namespace tessary
