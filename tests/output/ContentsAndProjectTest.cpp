/*
 * Checks the help-compiler files an OutputRun writes: the contents file with its Categories branch
 * and group branches, the index, the project file, the default page with its copied stylesheet and
 * script, and the per-group summary pages. Each test fills the run's templates, lists and
 * catalogue, calls one or more Write methods, then reads the written files back and compares them
 * exactly or searches them for a fragment. Most templates are cut down to bracketed placeholders,
 * so the expected text shows exactly what each placeholder became. Some tests call writers in
 * sequence because a later file lists or rewrites what an earlier call produced, such as the
 * project's file list or a group page.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "model/ProcDetails.h"
#include "output/OutputTestSupport.h"
#include "output/PageParts.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Expected opening of a category or group branch in the contents file: a sitemap entry linking to
// "<name>_at.html", then an open <ul> that the writer closes after the members. The Name value is
// followed by a space before ">", unlike Member, and comparisons are exact, so the spacing
// matters.
std::string Header(const std::string& name) {
  return "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + name +
         "\" > \r\n<param name=\"Local\" value=\"" + name + "_at.html\"> \r\n</OBJECT> \r\n<ul>\r\n";
}

// The branch that holds the categories of the procedures' nature.
const std::string kCategories =
    "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"Categories\" > \r\n<param "
    "name=\"Local\" value=\"categories.html\"> \r\n</OBJECT> \r\n<ul>\r\n";

// Expected leaf entry for one member; it ends at </OBJECT> with no closing </LI> and no CR LF,
// matching the writer's output byte for byte.
std::string Member(const std::string& name, const std::string& file) {
  return "<LI> <OBJECT type=\"text/sitemap\"> \r\n<param name=\"Name\" value=\"" + name +
         "\"> \r\n<param name=\"Local\" value=\"" + file + "\"> \r\n</OBJECT>";
}

// Members are joined as b then a but listed a then b, so the branch sorts by name. The two "</UL>"
// close the category's list and then the Categories branch.
TEST(Contents, OneHeaderPerNonEmptyCategoryWithMembersByName) {
  OutputRun run;
  run.Templates.TemplateHHC = "[##TemplateProject][##TemplateAppliesTo]";
  // The members go in as b then a, so the expected a-before-b order below can only come from
  // sorting by name.
  JoinMembers(run.Lists.CategoryMembers, "Uncategorized", "dbo.b", "1_0.html");
  JoinMembers(run.Lists.CategoryMembers, "Uncategorized", "dbo.a", "2_0.html");
  // A category whose value holds only blank records counts as empty: it gets no header in the
  // contents and no page of its own.
  run.Lists.CategoryMembers.Add("Cursors", "\r\n\r\n");  // empty records only
  run.WriteHHC();
  EXPECT_EQ(run.Read("Sales.chm.hhc"), "[Sales][" + kCategories + Header("Uncategorized") +
                                           Member("dbo.a", "2_0.html") + Member("dbo.b", "1_0.html") + "</UL></UL>]");
  EXPECT_TRUE(run.Has("Uncategorized_at.html"));
  // The branch page shows each non-empty category with its member count, here 2.
  EXPECT_NE(run.Read("categories.html").find("<a href=\"Uncategorized_at.html\">Uncategorized</a> (2)"),
            std::string::npos)
      << "the branch's page lists the categories";
  EXPECT_FALSE(run.Has("Cursors_at.html"));
  // The contents file is recorded by its full path among the run's output files.
  EXPECT_TRUE(run.Lists.OutputFiles.Exists((run.Dir / "Sales.chm.hhc").string()));
}

// With CaseSensitive set, dbo.X and dbo.x stay two entries, dbo.X first. The group branch
// Maintenance follows the closed Categories branch rather than sitting inside it.
TEST(Contents, CategoriesComeBeforeGroupsAndCaseSensitiveNamesStayApart) {
  OutputRun run;
  run.Options.CaseSensitive = true;
  run.Templates.TemplateHHC = "##TemplateAppliesTo";
  ConfigureSample(run.Configuration);
  JoinMembers(run.Catalogue.AppliesToMembers, "Maintenance", "dbo.x", "2_0.html");
  JoinMembers(run.Lists.CategoryMembers, "Cursors", "dbo.X", "1_0.html");
  JoinMembers(run.Lists.CategoryMembers, "Cursors", "dbo.x", "2_0.html");
  run.WriteHHC();
  EXPECT_EQ(run.Read("Sales.chm.hhc"), kCategories + Header("Cursors") + Member("dbo.X", "1_0.html") +
                                           Member("dbo.x", "2_0.html") + "</UL></UL>" + Header("Maintenance") +
                                           Member("dbo.x", "2_0.html") + "</UL>");
  // The group page keeps plain links until WriteAppliesTo writes it again with the link class.
  EXPECT_NE(run.Read("Maintenance_at.html").find("<li><a href=\"2_0.html\">dbo.x</a></li>"), std::string::npos);
  // Rewriting the group page adds the link class; the doubled space before "class" is part of the
  // expected markup.
  run.WriteAppliesTo();
  EXPECT_NE(run.Read("Maintenance_at.html").find("<li><a  class='clsSectionLink' href=\"2_0.html\">dbo.x</a></li>"),
            std::string::npos);
}

// Procedures are indexed in catalogue order, not by name, and get pages named from their position
// (1_0, 2_0); examples follow, keyed "<name> - Example" and pointing at "<page>.html_EX.html".
// Index entries carry no spaces inside the tags and end with CR LF.
TEST(Index, ProceduresThenExamplesInListOrder) {
  OutputRun run;
  run.Templates.TemplateHHK = "<UL>##TemplateIndex</UL>";
  run.Catalogue.Procs.Add("dbo.B", "");
  run.Catalogue.Procs.Add("dbo.A%2", "");
  run.Lists.ExampleList.Add("dbo.B", "1_0");
  run.WriteHHK();
  const auto entry = [](const std::string& name, const std::string& file) {
    return "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + file + "\"></OBJECT>\r\n";
  };
  EXPECT_EQ(run.Read("Sales.chm.hhk"), "<UL>" + entry("dbo.B", "1_0.html") + entry("dbo.A%2", "2_0.html") +
                                           entry("dbo.B - Example", "1_0.html_EX.html") + "</UL>");
}

// The help compiler fails on keys of a few thousand characters: a part of a name longer than the
// 128 characters SQL Server allows is cut to 128 in the index (a character is never split), and
// the cut is logged; a name within the limit is the key as it stands.
TEST(Index, APartLongerThanAnIdentifierMayBeIsCutTo128Characters) {
  // Captures log output so the shortening warning can be checked after the write.
  LogCapture log;
  OutputRun run;
  run.Templates.TemplateHHK = "##TemplateIndex";
  // longest sits exactly at the limit and must stay whole; tooLong has 2999 single-byte characters
  // before two more bytes, so its cut at 128 lands well before them.
  const std::string longest(128, 'n'), tooLong = std::string(2999, 'x') + "\xC3\xA9";
  run.Catalogue.Procs.Add("dbo." + longest, "");
  run.Catalogue.Procs.Add("dbo." + tooLong, "");
  run.WriteHHK();
  const std::string index = run.Read("Sales.chm.hhk");
  EXPECT_NE(index.find("value=\"dbo." + longest + "\""), std::string::npos);
  // The key becomes "dbo." plus exactly 128 x's; on failure the start of the index is printed.
  EXPECT_NE(index.find("value=\"dbo." + std::string(128, 'x') + "\""), std::string::npos) << index.substr(0, 400);
  // No run of 129 x's appears anywhere in the file, so the full name is not written elsewhere
  // either.
  EXPECT_EQ(index.find(std::string(129, 'x')), std::string::npos);
  EXPECT_TRUE(log.Contains("is longer than the 128 characters SQL Server allows; it is shortened in the help file's "
                           "contents and index."));
}

// The lower-case placeholder is still replaced, so placeholders match regardless of case; an empty
// catalogue leaves only the template around it.
TEST(Index, EmptyCatalogueGivesAnEmptyList) {
  OutputRun run;
  run.Templates.TemplateHHK = "<UL>##templateindex</UL>";
  run.WriteHHK();
  EXPECT_EQ(run.Read("Sales.chm.hhk"), "<UL></UL>");
}

TEST(HelpProject, NamesTheCompiledFileContentsIndexAndEveryPage) {
  OutputRun run;
  // Runs the whole output once with empty lists before the contents file is written separately.
  run.WriteOutput();  // nothing to write
  JoinMembers(run.Lists.CategoryMembers, "Uncategorized", "dbo.a", "1_0.html");
  run.WriteHHC();
  run.WriteHHP();
  const std::string project = run.Read("Sales.hhp");
  // Each expected line ends with CR LF; the [FILES] section lists the written pages one per line
  // in the order given here.
  for (const char* line : {"Compiled file=Sales.chm\r\n", "Contents file=Sales.chm.hhc\r\n",
                           "Index file=Sales.chm.hhk\r\n", "Default topic=default.html\r\n", "Title=Sales\r\n",
                           "[FILES]\r\nUncategorized_at.html\r\ncategories.html\r\ndefault.html\r\n"}) {
    // On failure prints the missing line and the whole project text.
    EXPECT_NE(project.find(line), std::string::npos) << line << " in\n" << project;
  }
}

// When the template has no [FILES] section, the writer appends CR LF, the section header and the
// page list after the filled template. ##TemplateProject becomes the project name and the
// lower-case ##templatefile the compiled file name.
TEST(HelpProject, TemplateWithoutFilesSectionGetsOne) {
  OutputRun run;
  run.Templates.TemplateHHP = "P=##TemplateProject F=##templatefile";
  JoinMembers(run.Lists.CategoryMembers, "Cursors", "dbo.a", "1_0.html");
  run.WriteHHC();
  run.WriteHHP();
  EXPECT_EQ(run.Read("Sales.hhp"), "P=Sales F=Sales.chm\r\n[FILES]\r\nCursors_at.html\r\ncategories.html\r\n");
}

// A support folder of the run's own, with or without the stylesheet and script.
class SupportFolder {
 public:
  SupportFolder(OutputRun& run, bool withFiles) {
    if (withFiles) {
      // The contents are marked so a test can tell the program's copies from a project's own or an
      // earlier output.
      WriteFile(dir_ / "stylesheet.css", "/* program */");
      WriteFile(dir_ / "doc.js", "// program");
    }
    run.SupportFolder = dir_.Path();
  }
  const TempDir& Dir() const { return dir_; }

 private:
  TempDir dir_;
};

// Runs once with the default layout and once with the classic one. Classic uses the "Title" form
// of the title, adds kClassicMarker to the output-type slot and leaves out the banner table; both
// turn CR LF in the overview into <br> and copy the stylesheet.
TEST(DefaultPage, OverviewAndLayout) {
  for (const bool classic : {false, true}) {
    OutputRun run(classic);
    run.Templates.TemplateAt =
        "[##spTemplateTitle][##spTemplate][##divOutputType][##StyleSheet][##TemplateDesc]"
        "[##TemplateCopy][##TemplateHeader][##TopMenu][##TemplateLinks]";
    run.Configuration.Overview = "Line one\r\nline two";
    run.Configuration.NoticeText = "(c)";
    SupportFolder support(run, true);
    run.WriteDefault();
    const std::string header =
        classic ? ""
                : " <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" nowrap>Overview"
                  "</TD> <TD CLASS=\"product\" nowrap>Sales</TD> </TR> </TABLE>";
    EXPECT_EQ(run.Read("default.html"), std::string(classic ? "[SalesTitle]" : "[Sales]") + "[Sales][" +
                                            (classic ? kClassicMarker : "") +
                                            "][stylesheet.css][Line one<br>line two][(c)][" + header + "][][]");
    EXPECT_EQ(run.Read("stylesheet.css"), "/* program */");
    // The copied stylesheet is listed among the output files, so it is known as part of this run's
    // output.
    EXPECT_TRUE(run.Lists.OutputFiles.Exists((run.Dir / "stylesheet.css").string()));
  }
}

// A doc.js in the project's source folder is copied instead of the support folder's one. A
// read-only stylesheet from an earlier run is overwritten with the program's copy, and no question
// or warning reaches the host.
TEST(DefaultPage, ProjectScriptWinsAndReadOnlyTargetsAreReplaced) {
  OutputRun run;
  SupportFolder support(run, true);
  TempDir source;
  WriteFile(source / "doc.js", "// project");
  run.Options.SourceDirectory = source.Path().string();
  WriteEarlierOutput(run.Dir.Path(), "stylesheet.css", "old");
  // Leaves only read permissions, so the writer must replace the file rather than open it for
  // writing.
  fs::permissions(run.Dir / "stylesheet.css", fs::perms::owner_read | fs::perms::group_read);
  run.WriteDefault();
  EXPECT_EQ(run.Read("doc.js"), "// project");
  EXPECT_EQ(run.Read("stylesheet.css"), "/* program */");
  EXPECT_TRUE(run.Host.Asked.empty());
}

// When the output folder is the support folder itself, the stylesheet and script are not listed as
// output, so they stay out of any clean-up of listed files, while the generated default.html is
// listed.
TEST(DefaultPage, OwnSupportFilesAreNotListedForCleanUp) {
  OutputRun run;
  SupportFolder support(run, true);
  run.Options.OutputDirectory = support.Dir().Path().string();
  run.WriteDefault();
  EXPECT_FALSE(run.Lists.OutputFiles.Exists((support.Dir() / "stylesheet.css").string()));
  EXPECT_FALSE(run.Lists.OutputFiles.Exists((support.Dir() / "doc.js").string()));
  EXPECT_TRUE(run.Lists.OutputFiles.Exists((support.Dir() / "default.html").string()));
  EXPECT_EQ(ReadFile(support.Dir() / "stylesheet.css"), "/* program */");
}

// Without a stylesheet or script the default page is still written; the host is told twice,
// stylesheet first, each time as an information message under the same title.
TEST(DefaultPage, MissingSupportFilesWarnAndGoOn) {
  OutputRun run;
  SupportFolder support(run, false);
  run.WriteDefault();
  EXPECT_TRUE(run.Has("default.html"));
  ASSERT_EQ(run.Host.Asked.size(), 2u);
  EXPECT_EQ(
      run.Host.Asked[0].Text,
      "Unable to locate CSS stylesheet.  Compiled output may not be formatted correctly.  Please contact technical "
      "support.");
  EXPECT_EQ(run.Host.Asked[1].Text,
            "Unable to locate formatting JavaScript file.  Compiled output may not be formatted correctly.  Please "
            "contact technical support.");
  EXPECT_EQ(run.Host.Asked[0].Title, "Tessary Warning");
  EXPECT_EQ(run.Host.Asked[0].Icon, MsgIcon::Information);
}

// Members are sorted by name, so "a<x>" comes before "b", and the name is HTML-escaped in the link
// text. A group with a description but no members gets no page. The page title joins the project
// and group names with " - ".
TEST(SummaryPages, GroupMembersSortedWithLinkClass) {
  OutputRun run;
  run.Templates.TemplateAt = "[##spTemplate][##TemplateDesc][##TemplateLinks][##TopMenu]";
  run.Configuration.AppliesToDescriptions.Add("Reports", "Monthly");
  run.Configuration.AppliesToDescriptions.Add("Empty", "none");
  JoinMembers(run.Catalogue.AppliesToMembers, "Reports", "b", "2_0.html");
  JoinMembers(run.Catalogue.AppliesToMembers, "Reports", "a<x>", "1_0.html");
  run.WriteAppliesTo();
  EXPECT_EQ(run.Read("Reports_at.html"),
            "[Sales - Reports][Monthly][<ul class=\"tsEntries\"><li><a  class='clsSectionLink' href=\"1_0.html\">"
            "a&lt;x&gt;</a></li><li><a  class='clsSectionLink' href=\"2_0.html\">b</a></li></ul>\r\n][]");
  EXPECT_FALSE(run.Has("Empty_at.html"));
}

// A directory placed where First_at.html should go makes that write fail. The error is raised only
// after the loop, so Second_at.html is still written, and its description starts with the method's
// name and names the failed file.
TEST(SummaryPages, AFailingPageDoesNotKeepTheOthersFromBeingWritten) {
  OutputRun run;
  run.Configuration.AppliesToDescriptions.Add("First", "");
  run.Configuration.AppliesToDescriptions.Add("Second", "");
  JoinMembers(run.Catalogue.AppliesToMembers, "First", "a", "1_0.html");
  JoinMembers(run.Catalogue.AppliesToMembers, "Second", "a", "1_0.html");
  fs::create_directory(run.Dir / "First_at.html");
  try {
    run.WriteAppliesTo();
    ADD_FAILURE() << "the failed page must be reported";
  } catch (const TessaryError& e) {
    // rfind at position 0 returns 0 only when the description starts with the given prefix.
    EXPECT_EQ(e.Description.rfind("HTMLGenerator::WriteAppliesTo::", 0), 0u) << e.Description;
    EXPECT_NE(e.Description.find("First_at.html"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_regular_file(run.Dir / "Second_at.html"));
}

}  // namespace
}  // namespace tessary::test
