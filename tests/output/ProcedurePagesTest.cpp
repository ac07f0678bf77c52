/*
 * Tests the procedure page stage. Each test fills a catalogue by hand in an OutputRun and either
 * calls WriteOutput or calls one listing helper directly (GenerateMenu, GetSeeAlsoListing or
 * GetAppliesToListing). It then checks the files written to the temporary folder, the category
 * members and failures recorded in Lists, and what the scripted host was asked. Setting
 * kProbeTemplate in place of the real procedure template shows exactly what each placeholder
 * became. Runs built with true check the classic form, where menus are OBJECT blocks with PARAM
 * items; the others check the modern form, where menus are plain links.
 */
#include "output/ProcedurePages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/ErrorHandler.h"
#include "model/ProcDetails.h"
#include "output/OutputTestSupport.h"
#include "output/PageParts.h"

namespace tessary::test {
namespace {

namespace fs = std::filesystem;

// Every placeholder of the procedure page, so that a page shows exactly what replaced each.
const char* kProbeTemplate =
    "D=##TemplateDesc|N=##spTemplate|P=##TemplateParameters|PD=##TemplateParameterDescription|"
    "RV=##TemplateReturnValues|RS=##TemplateResultSet|C=##TemplateCopy|CP=##TemplateCalledProcs|H=##TemplateHeader|"
    "E=##TemplateErrors|CA=##TemplateCallingProcs|T=##TemplateCallingTriggers|X=##TemplateExecute|"
    "M=##TemplateDataMod|TR=##TemplateTransactional|CU=##TemplateCursor|TM=##TopMenu|BM=##BottomMenu|"
    "DO=##divOutputType|O=##TemplateOverride|F=##TemplateFilename|S=##StyleSheet|TT=##spTemplateTitle";

// The page header expected in place of ##TemplateHeader, holding the run's project name Sales.
const char* kBanner =
    " <TABLE CLASS=\"stdBanner\" CELLSPACING=\"0\"> <TR> <TD CLASS=\"runninghead\" nowrap>Stored procedures</TD> "
    "<TD CLASS=\"product\" nowrap>Sales</TD> </TR> </TABLE>";

// Each member is recorded as CRLF, name, tab, page file. A category never joined gives "", so a
// test can compare it without the lookup failing.
std::string Members(const OutputRun& run, const std::string& category) {
  const Attributes& members = run.Lists.CategoryMembers;
  return members.Exists(category) ? members.Item(category)->Value.str() : "";
}

// With nothing documented, every placeholder is still replaced: parameters become " (  ) " and
// each of the four flags becomes "No". A procedure in no category joins Uncategorized, which the
// bottom menu shows as its applies-to link.
TEST(ProcedurePage, EmptyProcedureFillsEveryPlaceholderAndIsUncategorized) {
  OutputRun run;
  run.Templates.TemplateSP = kProbeTemplate;
  run.Catalogue.Procs.Add("dbo.Empty", "");
  run.WriteOutput();
  EXPECT_EQ(run.Read("1_0.html"), std::string("D=|N=dbo.Empty|P= (  ) |PD=|RV=|RS=|C=|CP=|H=") + kBanner +
                                      "|E=|CA=|T=|X=No|M=No|TR=No|CU=No|TM=|BM=<h2 class='clsSectionHeader' "
                                      "id=\"applies-to\">Applies to </h2><p><blockquote "
                                      "class='clsObjectDescription'><a class=\"clsSectionLink\" "
                                      "href=\"Uncategorized_at.html\">Uncategorized</a></blockquote></p>|DO=|O=|F=|S="
                                      "stylesheet.css|TT=dbo.EmptyTitle");
  // The first procedure added gets page 1_0.html.
  EXPECT_EQ(Members(run, "Uncategorized"), "\r\ndbo.Empty\t1_0.html");
  EXPECT_TRUE(run.Lists.OutputFiles.Exists((run.Dir / "1_0.html").string()));
  // No question to the host means no failure was reported.
  EXPECT_TRUE(run.Host.Asked.empty());
}

// One combination of the four nature flags, the text the page must contain for them, and the
// categories they must join, in order.
struct NatureCase {
  const char* name;
  bool executes, changes, transactional, cursors;
  std::string flags;                    // the page's X, M, TR and CU values
  std::vector<std::string> categories;  // the categories joined
  friend void PrintTo(const NatureCase& c, std::ostream* os) { *os << c.name; }
};

class NatureCategories : public ::testing::TestWithParam<NatureCase> {};

TEST_P(NatureCategories, FlagsShowAsYesNoAndJoinTheirCategories) {
  const NatureCase& c = GetParam();
  OutputRun run;
  run.Templates.TemplateSP = kProbeTemplate;
  auto proc = run.Catalogue.Procs.Add("dbo.P", "");
  proc->Executes = c.executes;
  proc->ChangesData = c.changes;
  proc->Transactional = c.transactional;
  proc->UsesCursors = c.cursors;
  run.WriteOutput();
  EXPECT_NE(run.Read("1_0.html").find(c.flags), std::string::npos) << run.Read("1_0.html");
  std::vector<std::string> joined;
  // The keys come back in the order the categories were joined, so the expected lists are ordered:
  // "Modifies data" before "Transactional".
  for (const auto& item : run.Lists.CategoryMembers) joined.push_back(item->Key);
  EXPECT_EQ(joined, c.categories);
}

// Any set flag keeps the procedure out of Uncategorized; only the case with no flags lands there.
INSTANTIATE_TEST_SUITE_P(
    Cases, NatureCategories,
    ::testing::Values(
        NatureCase{"Executes", true, false, false, false, "X=Yes|M=No|TR=No|CU=No", {"Executes procedures"}},
        NatureCase{"ModifiesInATransaction",
                   false,
                   true,
                   true,
                   false,
                   "X=No|M=Yes|TR=Yes|CU=No",
                   {"Modifies data", "Transactional"}},
        NatureCase{"Cursors", false, false, false, true, "X=No|M=No|TR=No|CU=Yes", {"Cursors"}},
        NatureCase{"NoFlags", false, false, false, false, "X=No|M=No|TR=No|CU=No", {"Uncategorized"}}),
    CaseName());

// The output parameter and the result set each join "Returns data", so the member text holds the
// entry twice. The page must still offer that category only once, and the procedure must not be
// Uncategorized.
TEST(ProcedurePage, OutputParameterAndResultSetJoinReturnsDataOnce) {
  OutputRun run;
  run.Templates.TemplateSP = kProbeTemplate;
  auto proc = run.Catalogue.Procs.Add("dbo.P", "");
  proc->OutputParameter = true;
  proc->ResultSets->Add("1", "")->Columns->Add("a", "");
  run.WriteOutput();
  EXPECT_EQ(Members(run, "Returns data"), "\r\ndbo.P\t1_0.html\r\ndbo.P\t1_0.html");
  const std::string page = run.Read("1_0.html");
  EXPECT_EQ(page.find("Returns data</a>"), page.rfind("Returns data</a>")) << "offered twice";
  EXPECT_FALSE(run.Lists.CategoryMembers.Exists("Uncategorized"));
}

// "dbo.B", "[dbo].[B]" and "B" all resolve to the catalogued dbo.B and merge into one called
// entry, so A ends up with 2 called procedures, not 4.
TEST(ProcedurePage, CalledAndCallingProceduresLinkOncePerName) {
  OutputRun run;
  auto a = run.Catalogue.Procs.Add("dbo.A", "");
  auto b = run.Catalogue.Procs.Add("dbo.B", "Own description of B");
  a->Executes = true;
  a->Execs.Edit().Add("dbo.B", "");
  a->Execs.Edit().Add("[dbo].[B]", "");
  a->Execs.Edit().Add("B", "");
  a->Execs.Edit().Add("dbo.Elsewhere", " from its tag ");
  run.WriteOutput();
  ASSERT_EQ(a->CalledProcedures->Count(), 2);
  const auto called = a->CalledProcedures->Item("dbo.B");
  // The called entry takes B's own description over the empty one given with the call.
  EXPECT_EQ(called->Description, "Own description of B");
  EXPECT_EQ(called->IndexKey, "2_0");
  const auto outside = a->CalledProcedures->Item("dbo.Elsewhere");
  EXPECT_FALSE(outside->IndexKey.Linkable());
  // A name outside the catalogue keeps the description from its tag, trimmed of its blanks, and
  // has no linkable page key.
  EXPECT_EQ(outside->Description, "from its tag");
  // The calling list is filled from the other side: B lists A once, under A's page key 1_0.
  ASSERT_EQ(b->CallingProcedures->Count(), 1);
  EXPECT_EQ(b->CallingProcedures->Item("dbo.A")->IndexKey, "1_0");
  const std::string pageA = run.Read("1_0.html");
  EXPECT_NE(pageA.find("<a class='clsLink' href=\"2_0.html\">dbo.B</a>"), std::string::npos);
  // The row id comes from the section slug "called-procedures" and the lowercased name.
  EXPECT_NE(pageA.find("<TR VALIGN=\"top\" id=\"called-procedures-dbo.elsewhere\"> <TD width=\"22%\" "
                       "class='clsTableBorderKey'>dbo.Elsewhere</TD>"),
            std::string::npos)
      << "a name outside the catalogue stays text, with its row's id";
  EXPECT_NE(run.Read("2_0.html").find("<a class='clsLink' href=\"1_0.html\">dbo.A</a>"), std::string::npos);
}

// The leading ";" yields no entry and "dbo.Nowhere" is dropped, leaving 2. "dbo.C" matches the
// procedure catalogued as plain "C", so it links to 3_0.html. Classic output gives numbered PARAM
// items of "name;page"; modern output gives links joined by a "|" separator.
TEST(ProcedurePage, SeeAlsoKeepsCataloguedNamesOnly) {
  for (const bool classic : {true, false}) {
    OutputRun run(classic);
    auto a = run.Catalogue.Procs.Add("dbo.A", "");
    run.Catalogue.Procs.Add("dbo.B", "");
    run.Catalogue.Procs.Add("C", "");
    a->EditExtras().SeeAlso = ";dbo.B;dbo.Nowhere;dbo.C";
    ValidateSeeAlso(run.Catalogue.Procs);
    ASSERT_EQ(a->Extras().SeeAlsoList->Count(), 2);
    EXPECT_EQ(GetSeeAlsoListing(run.Options, *a->Extras().SeeAlsoList),
              classic ? "<PARAM NAME=\"Item1\" VALUE=\"dbo.B;2_0.html\"><PARAM NAME=\"Item2\" VALUE=\"dbo.C;3_0.html\">"
                      : "<a class=\"clsSectionLink\"  href=\"2_0.html\">dbo.B</a>&nbsp;<font "
                        "class=\"clsSectionLink\">|</font> <a class=\"clsSectionLink\"  href=\"3_0.html\">dbo.C</a>");
  }
}

// Groups are shown by the text after the last "__", so "Reports__Monthly" appears as "Monthly" and
// still links to Reports__Monthly_at.html. "Undescribed" has no entry in the sample
// configuration's descriptions and is left out. Here the lookup by "dbo.a" finds the groups joined
// as "dbo.A".
TEST(ProcedurePage, AppliesToShowsTheNameAfterTheLastDoubleUnderscore) {
  for (const bool classic : {true, false}) {
    OutputRun run(classic);
    ConfigureSample(run.Configuration);
    JoinGroup(run.Catalogue, "Reports__Monthly", "dbo.A");
    JoinGroup(run.Catalogue, "Maintenance", "dbo.A");
    JoinGroup(run.Catalogue, "Undescribed", "dbo.A");
    // The numbering of the classic PARAM items carries on from this counter. Starting at 3, the
    // two groups written are Item3 and Item4, so the counter ends at 5.
    int32_t number = 3;
    const std::string listing = GetAppliesToListing(run.Options, number, run.Configuration.AppliesToDescriptions,
                                                    MemberIndex(run.Catalogue.AppliesToMembers, false), "dbo.a", true);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(listing, classic ? "<PARAM NAME=\"Item3\" VALUE=\"Monthly;Reports__Monthly_at.html\">"
                                 "<PARAM NAME=\"Item4\" VALUE=\"Maintenance;Maintenance_at.html\">"
                               : "&nbsp;<font class=\"clsSectionLink\">| </font><a class=\"clsSectionLink\" "
                                 "href=\"Reports__Monthly_at.html\">Monthly</a>&nbsp;<font class=\"clsSectionLink\">| "
                                 "</font><a class=\"clsSectionLink\" href=\"Maintenance_at.html\">Maintenance</a>");
  }
}

// The classic entries of each of the three menus, and the font colour each menu must get.
struct ClassicMenuCase {
  const char* name;
  std::string seeAlso, example, appliesTo;
  std::string saColour, exColour, atColour;
  friend void PrintTo(const ClassicMenuCase& c, std::ostream* os) { *os << c.name; }
};

class ClassicMenuColours : public ::testing::TestWithParam<ClassicMenuCase> {};

// In classic form all three menus go to the top. A menu with no entries is drawn in "#808080" and
// one with entries in "Blue". The bottom menu becomes empty and ##divOutputType becomes
// kClassicMarker.
TEST_P(ClassicMenuColours, EmptyMenusAreGrey) {
  const ClassicMenuCase& c = GetParam();
  OutputRun run(true);
  std::string page = "##TopMenu|##BottomMenu|##divOutputType";
  GenerateMenu(run.Options, page, "dbo.A", c.seeAlso, c.example, c.appliesTo, "");
  // Builds one expected OBJECT block. Its ID is the procedure name plus the suffix, and its
  // entries sit between the Text and Font parameters.
  const auto object = [](const std::string& id, const std::string& command, const std::string& text,
                         const std::string& entries, const std::string& colour) {
    return " <OBJECT TYPE=\"application/x-oleobject\" CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" "
           "ID=\"dbo.A_" +
           id + "\" VIEWASTEXT>  <PARAM NAME=\"Command\" value=\"" + command +
           "\">  <PARAM NAME=\"Text\" VALUE=\"Text:" + text + "\"> " + entries +
           " <PARAM NAME=\"Font\" VALUE=\"Helvetica,8,," + colour + ",PLAIN\">  </OBJECT>";
  };
  // The See Also command text differs in spelling from the other two menus' command text, and the
  // expected blocks keep both spellings exactly.
  EXPECT_EQ(page, object("SA", "Related Topics,Menu", "See Also", c.seeAlso, c.saColour) + " &nbsp;&nbsp;&nbsp; " +
                      object("EX", "Related Topics, MENU", "Example", c.example, c.exColour) + " &nbsp;&nbsp;&nbsp; " +
                      object("AT", "Related Topics, MENU", "Applies To", c.appliesTo, c.atColour) + "||" +
                      kClassicMarker);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicMenuColours,
    ::testing::Values(ClassicMenuCase{"EmptyMenus", "", "", "", "#808080", "#808080", "#808080"},
                      ClassicMenuCase{"ExampleOnly", "", "<PARAM x>", "", "#808080", "Blue", "#808080"},
                      ClassicMenuCase{"SeeAlsoAndAppliesTo", "<PARAM s>", "", "<PARAM a>", "Blue", "#808080", "Blue"}),
    CaseName());

// With IncludeSource and a source link, a fourth OBJECT with the suffix _SRC follows the others.
// It holds a single Item1 "Source;link" and is always Blue.
TEST(ProcedurePage, ClassicSourceMenuIsAppendedWhenSourceIsIncluded) {
  OutputRun run(true);
  run.Options.IncludeSource = true;
  std::string page = "##TopMenu";
  GenerateMenu(run.Options, page, "dbo.A", "", "", "", "src-a.sql.html#L3");
  EXPECT_NE(
      page.find(" </OBJECT> &nbsp;&nbsp;&nbsp;<OBJECT TYPE=\"application/x-oleobject\" "
                "CLASSID=\"clsid:adb880a6-d8ff-11cf-9377-00aa003b7a11\" ID=\"dbo.A_SRC\" VIEWASTEXT><PARAM "
                "NAME=\"Command\" value=\"Related Topics, MENU\"><PARAM NAME=\"Text\" VALUE=\"Text:Source\"><PARAM "
                "NAME=\"Item1\" VALUE=\"Source;src-a.sql.html#L3\"><PARAM NAME=\"Font\" "
                "VALUE=\"Helvetica,8,,Blue,PLAIN\"></OBJECT>"),
      std::string::npos)
      << page;
}

struct ModernMenuCase {
  const char* name;
  bool includeSource, hasSource;
  std::string example, top;
  friend void PrintTo(const ModernMenuCase& c, std::ostream* os) { *os << c.name; }
};

class ModernTopMenu : public ::testing::TestWithParam<ModernMenuCase> {};

// In the modern form the example link comes first, then the source link. The bottom menu and
// ##divOutputType become empty.
TEST_P(ModernTopMenu, ExampleThenSource) {
  const ModernMenuCase& c = GetParam();
  OutputRun run;
  run.Options.IncludeSource = c.includeSource;
  std::string page = "[##TopMenu][##BottomMenu][##divOutputType]";
  GenerateMenu(run.Options, page, "dbo.A", "", c.example, "", c.hasSource ? "src-a.sql.html#L3" : "");
  EXPECT_EQ(page, "[" + c.top + "][][]");
}

// The modern example argument is already the link markup and is placed as given. The example page
// is named after the procedure page plus "_EX.html".
const char* kExampleLink = "<a class=\"clsSectionLink\" href=\"1_0.html_EX.html\">Example</a>";

// A source link appears only when IncludeSource is set and a link is given. Without an example,
// the source link stands alone with no spacer in front of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModernTopMenu,
    ::testing::Values(
        ModernMenuCase{"ExampleAndSource", true, true, kExampleLink,
                       std::string(kExampleLink) +
                           "&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; <a class=\"clsSectionLink\" href=\"src-a.sql.html#L3\">"
                           "Source</a> "},
        ModernMenuCase{"SourceOnly", true, true, "",
                       "<a class=\"clsSectionLink\" href=\"src-a.sql.html#L3\">Source</a> "},
        ModernMenuCase{"ExampleWithoutSource", true, false, kExampleLink, kExampleLink},
        ModernMenuCase{"SourceNotIncluded", false, true, "", ""}),
    CaseName());

// An example adds the procedure to the Examples category, pointing at its example page, and
// records the page key "1_0" in ExampleList. The procedure's own page links the example page but
// not the Examples category page.
TEST(ProcedurePage, ExampleJoinsTheExamplesCategoryButIsNotOfferedOnItsOwnPage) {
  OutputRun run;
  auto proc = run.Catalogue.Procs.Add("dbo.A", "");
  proc->EditExtras().Example = "EXEC dbo.A";
  run.WriteOutput();
  EXPECT_EQ(Members(run, "Examples"), "\r\ndbo.A\t1_0.html_EX.html");
  EXPECT_EQ(run.Lists.ExampleList.Item("dbo.A")->Value, "1_0");
  const std::string page = run.Read("1_0.html");
  EXPECT_EQ(page.find("Examples_at.html"), std::string::npos);
  EXPECT_NE(page.find(kExampleLink), std::string::npos);
  const std::string example = run.Read("1_0.html_EX.html");
  // The example page points back to the procedure page with a "Summary listing" link.
  EXPECT_NE(example.find(" <a class=\"clsMenuLink\" href=\"1_0.html\">Summary listing</a> "), std::string::npos);
  // The example is SQL, in the source pages' monospace block.
  EXPECT_NE(example.find("<BR><BR><HR><BR><table border=\"0\"><tr><td nowrap class='clsSource'> EXEC dbo.A</td>"),
            std::string::npos)
      << example;
}

// In classic form the example menu's Item1 targets the example page, and the example page's
// Applies To menu targets the procedure page. No file in the folder may keep a placeholder.
TEST(ProcedurePage, ClassicExampleMenuPointsBackWithoutPlaceholders) {
  OutputRun run(true);
  auto proc = run.Catalogue.Procs.Add("dbo.A", "");
  proc->EditExtras().Example = "EXEC dbo.A";
  run.WriteOutput();
  EXPECT_NE(run.Read("1_0.html").find("<PARAM NAME=\"Item1\" VALUE=\"dbo.A;1_0.html_EX.html\">"), std::string::npos);
  const std::string example = run.Read("1_0.html_EX.html");
  EXPECT_NE(example.find("ID=\"dbo.A_AT\" VIEWASTEXT>  <PARAM NAME=\"Command\" value=\"Related Topics, MENU\">  "
                         "<PARAM NAME=\"Text\" VALUE=\"Text:Applies To\"> <PARAM NAME=\"Item1\" "
                         "VALUE=\"dbo.A;1_0.html\">"),
            std::string::npos);
  ExpectNoPlaceholders(run.Dir.Path());
}

// The SQL-side text (the procedure name, the return value key and the source file name) is
// HTML-escaped. The documentation text (the description and the value's description) is kept as
// markup, with CRLF turned into <br>.
TEST(ProcedurePage, SqlTextIsEscapedAndDocumentationStaysHtml) {
  OutputRun run;
  run.Templates.TemplateSP = kProbeTemplate;
  run.Options.ShowSourceFileName = true;
  auto proc = run.Catalogue.Procs.Add("dbo.A<B&C", "");
  proc->Description = "Line <b>one</b>\r\nline two";
  proc->SetSourceFilename("a&b.sql");
  proc->ReturnValues.Edit().Add("<0>", "<i>none</i>");
  run.WriteOutput();
  const std::string page = run.Read("1_0.html");
  EXPECT_NE(page.find("N=dbo.A&lt;B&amp;C|"), std::string::npos);
  EXPECT_NE(page.find("D=Line <b>one</b><br>line two|"), std::string::npos);
  EXPECT_NE(page.find("id=\"return-values-0\"> <TD width=\"22%\" class='clsTableBorderKey'>&lt;0&gt;</TD> <TD "
                      "width=\"68%\" class='clsTableBorder'><i>none</i>"),
            std::string::npos);
  EXPECT_NE(page.find("F=<font class='clsLabelHeader'>Source is located in: </font> <font "
                      "class='clsLabelDescription'>a&amp;b.sql</font>|"),
            std::string::npos);
  // The raw, unescaped name must appear nowhere on the page.
  EXPECT_EQ(page.find("dbo.A<B"), std::string::npos);
}

// Return values are added as "1" then "0" but listed as 0 then 1. An empty description shows as
// &nbsp;, and setting Override fills the O placeholder with a note.
TEST(ProcedurePage, ReturnValuesAreSortedAndOverrideIsNoted) {
  OutputRun run;
  run.Templates.TemplateSP = kProbeTemplate;
  auto proc = run.Catalogue.Procs.Add("dbo.A", "");
  proc->Override = true;
  proc->ReturnValues.Edit().Add("1", "");
  proc->ReturnValues.Edit().Add("0", "fine");
  run.WriteOutput();
  const std::string page = run.Read("1_0.html");
  EXPECT_NE(
      page.find("RV=<h2 class='clsSectionHeader' id=\"return-values\">Return Values</h2><blockquote> <TABLE "
                "border=\"0\" cellpadding=\"5\" cols=\"2\" cellspacing='0' width=\"90%\"> <TR VALIGN=\"top\"><TD "
                "width=\"22%\" class='clsTableHeader'>Value</TD> <TD width=\"68%\" "
                "class='clsTableHeader'>Description</TD> </TR><TR VALIGN=\"top\" id=\"return-values-0\"> <TD "
                "width=\"22%\" class='clsTableBorderKey'>0</TD> <TD width=\"68%\" class='clsTableBorder'>fine</TD> "
                "</TR><TR VALIGN=\"top\" id=\"return-values-1\"> <TD width=\"22%\" class='clsTableBorderKey'>1</TD> "
                "<TD width=\"68%\" class='clsTableBorder'>&nbsp;</TD> </TR></TABLE></blockquote>|"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("O=Note: Documentation was produced using overrides.  Actual SQL may or may not match this "
                      "documentation.|"),
            std::string::npos);
}

TEST(ProcedurePage, FailedPagesAreReportedTogetherAndTheOthersWritten) {
  OutputRun run;
  for (const char* name : {"dbo.A", "dbo.B", "dbo.C"}) run.Catalogue.Procs.Add(name, "");
  // A directory already standing at a page's path makes writing that page fail, while dbo.B's page
  // can still be written.
  fs::create_directory(run.Dir / "1_0.html");  // cannot be created as a file
  fs::create_directory(run.Dir / "3_0.html");
  run.WriteOutput();
  EXPECT_TRUE(fs::is_regular_file(run.Dir / "2_0.html"));
  // Each failure is recorded under its object's name, with text that carries the chain of methods
  // where it happened.
  ASSERT_EQ(run.Lists.FailedObjects.Count(), 2);
  EXPECT_NE(run.Lists.FailedObjects.Item("dbo.A")->Value.str().find("HTMLGenerator::WriteProcHTML::"), std::string::npos);
  // All failures are reported in one question to the host, not one per page.
  ASSERT_EQ(run.Host.Asked.size(), 1u);
  EXPECT_EQ(run.Host.Asked[0].Title, "Tessary");
  EXPECT_EQ(run.Host.Asked[0].Text, FailedObjectsReport(run.Lists.FailedObjects));
  // In the program's own name, each page with its file and why it could not be written.
  const std::string& text = run.Host.Asked[0].Text;
  // The report opens with the affected names in catalogue order, "dbo.A, dbo.C".
  EXPECT_EQ(text.rfind("Tessary could not write the output of one or more objects.\r\n\r\nThe following SQL objects "
                       "were affected:\r\n\r\ndbo.A, dbo.C\r\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("dbo.A: The output folder [" + run.Dir.Path().string() + "] already holds the file [1_0.html]"),
            std::string::npos)
      << text;
  // The report must not point the user to anyone to contact.
  EXPECT_EQ(text.find("contact"), std::string::npos) << text;
}

TEST(ProcedurePage, AFailingSourcePageStopsTheWritingAndIsRecorded) {
  OutputRun run;
  run.Options.IncludeSource = true;
  for (const char* name : {"dbo.A", "dbo.B"}) {
    auto proc = run.Catalogue.Procs.Add(name, "");
    proc->Source = std::string("CREATE PROCEDURE ") + name + " AS SELECT 1";
    proc->SetSourceFilename("a.sql");
  }
  run.Catalogue.Procs.Add("dbo.C", "")->SetSourceFilename("c.sql");
  fs::create_directory(run.Dir / "src-a.sql.html");
  run.WriteOutput();
  EXPECT_TRUE(run.Has("1_0.html"));
  // Both procedure pages exist because the script pages are written after them.
  EXPECT_TRUE(run.Has("2_0.html")) << "the scripts' pages come after the records' pages";
  ASSERT_EQ(run.Host.Asked.size(), 1u);
  // A failing script page is reported alone, named by its script file rather than by a procedure.
  EXPECT_EQ(run.Host.Asked[0].Text.rfind("Tessary could not write the output of the object [a.sql]: ", 0), 0u)
      << run.Host.Asked[0].Text;
  EXPECT_NE(run.Host.Asked[0].Text.find("HTMLGenerator::WriteProcs::HTMLGenerator::WriteSourceCode::"),
            std::string::npos);
  // The script is also recorded in FailedObjects, so the run is not reported as complete.
  EXPECT_TRUE(run.Lists.FailedObjects.Exists("a.sql")) << "the run must not pass for complete";
}

}  // namespace
}  // namespace tessary::test
