/*
 * Tests that loading support files from a folder fills the page templates and colour tables, and
 * that failures are reported through the scripted host. Loaded calls LoadSupportFiles once, in its
 * constructor, and keeps three things: what the host was asked, the loaded files and the validity
 * flag. InstalledCopy gives each case a fresh temporary folder holding the installed files, so one
 * file can be removed or overwritten without touching the build output. A missing or malformed
 * template makes the load invalid, while a missing colour file is reported and the load stays
 * valid.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "run/SupportFiles.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// The ten files a run expects. The missing-file test tells templates from colour tables only by
// the "template" name prefix.
const char* const kSupportFiles[] = {
    "template.nhhk",  "template_at.nhtml",  "template.nhhc",     "template.nhhp",   "template_sp.nhtml",
    "ColorTable.txt", "ColorProcTable.txt", "ColorSetTable.txt", "ColorGlobal.txt", "ColorSystem.txt"};

// What a run loads from a folder, and what the host was asked meanwhile.
struct Loaded {
  // Loading runs in the constructor, so Host and Support are filled before any test reads them.
  // Valid keeps the result of LoadSupportFiles.
  explicit Loaded(const fs::path& folder) { Valid = LoadSupportFiles(folder, Host, Support); }
  test::ScriptedHost Host;
  SupportFiles Support;
  bool Valid = false;
};

// A support folder holding copies of the support files the build installed.
class InstalledCopy {
 public:
  InstalledCopy() {
    // std::filesystem::copy_file throws if a source is absent, so a file the build failed to
    // install fails the test here rather than in the load.
    for (const char* name : kSupportFiles) fs::copy_file(fs::path(TESSARY_BINARY_DIR) / name, dir_ / name);
  }
  const fs::path& Path() const { return dir_.Path(); }

 private:
  test::TempDir dir_;
};

TEST(SupportFilesTest, BuildInstallsEveryFileAndARunLoadsThem) {
  const Loaded loaded(TESSARY_BINARY_DIR);
  EXPECT_TRUE(loaded.Host.Asked.empty());
  EXPECT_TRUE(loaded.Valid);
  const PageTemplates& t = loaded.Support.Templates;
  for (const std::string* text : {&t.TemplateHHK, &t.TemplateAt, &t.TemplateHHC, &t.TemplateHHP, &t.TemplateSP})
    EXPECT_FALSE(text->empty());
  EXPECT_NE(t.TemplateSP.find("##TemplateCopy"), std::string::npos);
  // The templates as installed are those of the data folder that tests read.
  EXPECT_EQ(t.TemplateSP, test::DataTemplates().TemplateSP);
  const ColourTables& c = loaded.Support.Colours;
  EXPECT_EQ(c.ColorTable.Item("select")->Value, "blue");
  EXPECT_EQ(c.ColorSetTable.Item("nocount")->Value, "blue");
  EXPECT_EQ(c.ColorGlobal.Item("@@ROWCOUNT")->Value, "magenta");
  EXPECT_TRUE(c.ColorSystem.Exists("sys.objects"));
  EXPECT_TRUE(c.ColorProcTable.Exists("sp_executesql"));
}

TEST(SupportFilesTest, EachMissingFileIsReportedAndTheOthersStillLoad) {
  for (const char* missing : kSupportFiles) {
    SCOPED_TRACE(missing);
    InstalledCopy copy;
    fs::remove(copy.Path() / missing);
    const Loaded loaded(copy.Path());
    const test::ScriptedHost& host = loaded.Host;
    // Exactly one message per missing file shows that loading goes on past the failure and reports
    // it only once.
    ASSERT_EQ(host.Asked.size(), 1u);
    EXPECT_EQ(host.Asked[0].Text, std::string("Missing configuration file ") + missing +
                                      ".  Please contact Morvane Support for assistance.");
    EXPECT_EQ(host.Asked[0].Title, "Missing Configuration file.");
    EXPECT_EQ(host.Asked[0].Icon, MsgIcon::Critical);
    // rfind at position 0 is a prefix test, so only names beginning with "template" count as
    // templates.
    const bool isTemplate = std::string(missing).rfind("template", 0) == 0;
    EXPECT_EQ(loaded.Valid, !isTemplate);
    // These checks cover two templates and two colour tables: only the removed file's entry is
    // empty, and the others still load.
    EXPECT_EQ(loaded.Support.Templates.TemplateSP.empty(), std::string(missing) == "template_sp.nhtml");
    EXPECT_EQ(loaded.Support.Templates.TemplateHHK.empty(), std::string(missing) == "template.nhhk");
    EXPECT_EQ(loaded.Support.Colours.ColorTable.Count() == 0, std::string(missing) == "ColorTable.txt");
    EXPECT_EQ(loaded.Support.Colours.ColorSystem.Count() == 0, std::string(missing) == "ColorSystem.txt");
  }
}

TEST(SupportFilesTest, TemplatesAreDecodedFromHex) {
  struct Case {
    std::string file;
    std::string text;
  };
  // Each pair of hex digits gives one byte, in either letter case. CR/LF between digits is
  // skipped. An empty file gives empty text and still counts as valid.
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
    const Loaded loaded(copy.Path());
    EXPECT_EQ(loaded.Support.Templates.TemplateSP, c.text);
    EXPECT_TRUE(loaded.Valid);
    EXPECT_TRUE(loaded.Host.Asked.empty());
  }
}

TEST(SupportFilesTest, MalformedHexIsRefused) {
  std::string text;
  // An odd digit count, a non-hex digit and plain markup each make decoding fail.
  for (const std::string bad : {"3C7", "3G", "<p>"}) {
    EXPECT_FALSE(DecodeHexText(bad, text)) << bad;
  }
  InstalledCopy copy;
  // Raw markup where hex is expected makes the whole load invalid and leaves that template empty,
  // with one report to the host.
  test::WriteFile(copy.Path() / "template.nhhc", "<html>");
  const Loaded loaded(copy.Path());
  EXPECT_FALSE(loaded.Valid);
  EXPECT_TRUE(loaded.Support.Templates.TemplateHHC.empty());
  ASSERT_EQ(loaded.Host.Asked.size(), 1u);
}

TEST(SupportFilesTest, ColourTableWithUnixLineEndsLoadsOneEntryPerLine) {
  InstalledCopy copy;
  test::WriteFile(copy.Path() / "ColorTable.txt", "SELECT=blue\nFROM=#0000FF\n");
  const Loaded loaded(copy.Path());
  EXPECT_EQ(loaded.Support.Colours.ColorTable.Count(), 2);
  // Lookup ignores case, since "from" finds the entry written as FROM. LF-only line ends still
  // split entries, giving a count of two.
  EXPECT_EQ(loaded.Support.Colours.ColorTable.Item("from")->Value, "#0000FF");
}

TEST(SupportFilesTest, UnknownSupportFolderFailsTheLoad) {
  test::TempDir dir;
  // A missing folder throws TessaryError rather than returning false. FAIL marks the test failed
  // if construction returns normally.
  try {
    const Loaded loaded(dir / "not-there");
    FAIL() << "loaded without a support folder";
  } catch (const TessaryError& e) {
    EXPECT_EQ(e.Description, "System was not correctly installed.");
    EXPECT_EQ(e.Source, "System Configuration");
  }
}

}  // namespace
}  // namespace tessary
