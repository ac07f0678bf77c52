/*
 * Tests the readers that turn ##-tags in a procedure's comments into documentation: examples,
 * see-also lists, body descriptions, parameter, return-value, executed-procedure and result-set
 * notes, icon index, page header and applies-to groups. The fixture catalogues a procedure with
 * one parameter "id", result set "1" with column "Total", return value "0" and executed procedure
 * "dbo.Other", so a tag can either describe an entry that already exists or, on an overridden
 * procedure, create a new one. Most tests are tables of cases run under SCOPED_TRACE, each against
 * a fresh procedure, through the fixture's AddHelp wrapper.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "analysis/DocumentationTags.h"
#include "model/ProjectConfiguration.h"
#include "support/TestSupport.h"

namespace tessary {
namespace {

// Comments as the batch reader hands them over: every line ends with a space, CR and LF.
std::string Comments(std::initializer_list<const char*> lines) {
  std::string text;
  // Every line, the last included, gets the break, because a tag on a final line without one
  // yields nothing (see the TextFields case).
  for (const char* line : lines) text += std::string(line) + " \r\n";
  return text;
}

class DocumentationTagsTest : public ::testing::Test {
 protected:
  // A catalogued procedure with one parameter, one result set and the given nature.
  ProcDetailPtr Proc(const std::string& name, bool override = false) {
    // Proc is called once per case with the same name, and each case reads the procedure it gets
    // back here.
    auto proc = catalogue.Procs.Add(name, "");
    // With Override set, tags may add parameters, result sets, return values and executed
    // procedures the analysis did not find; without it they only describe entries that exist.
    proc->Override = override;
    // Key and Name are both "id", so ##PD finds the parameter whether it is written "@id" or "id".
    proc->ParameterDetails->Add("id", "")->Name = "id";
    proc->ResultSets->Add("1", "")->Columns->Add("Total", "");
    // Seeds return value "0" and, on the next line, executed procedure "dbo.Other", so ##RD and
    // ##EP have entries to describe on a procedure that is not overridden.
    proc->ReturnValues.Edit().Add("0", "");
    proc->Execs.Edit().Add("dbo.Other", "");
    return proc;
  }
  // Qualified with tessary:: so the member forwards to the library function instead of calling
  // itself.
  void AddHelp(ProcDetail& proc, const std::string& comments) { tessary::AddHelp(host, colours, proc, comments); }

  // The scripted host counts yields; SingleItemAndBlockReaders checks that the readers yield while
  // they scan.
  test::ScriptedHost host;
  ColourTables colours;
  // Used only by PageHeader and AppliesToGroups.
  ProjectConfiguration configuration;
  Catalogue catalogue;
};

TEST_F(DocumentationTagsTest, TextFields) {
  struct Case {
    const char* name;
    std::string comments;
    std::string example, seeAlso, description;
  };
  // Empty strings mean nothing was added. Targeted tags have the form "name ^^ text" and apply
  // only when the name, brackets and quotes removed, is this procedure's. See-also entries each
  // start with ";". A ##BD line is used instead of any ##BD block; a block in block comments loses
  // its line breaks, one in line comments keeps the "--" of its lines; SQL mark-up becomes a
  // source table with "<" escaped.
  const Case cases[] = {
      {"example lines stay lines", Comments({"-- ##EX exec dbo.GetOrder 5", "-- ##EX exec dbo.GetOrder 6"}),
       "exec dbo.GetOrder 5\r\nexec dbo.GetOrder 6", "", ""},
      {"targeted examples: only our own, untargeted ignored",
       Comments({"-- ##EX dbo.A ^^ exec dbo.A", "-- ##EX dbo.GetOrder ^^ exec dbo.GetOrder 1", "-- ##EX plain"}),
       "exec dbo.GetOrder 1", "", ""},
      {"targeted with brackets and quotes", Comments({"-- ##EX [dbo].\"GetOrder\"^^exec it"}), "exec it", "", ""},
      {"targeted block", Comments({"/*", "##EX_BEGIN dbo.GetOrder ^^", "exec dbo.GetOrder 7", "##EX_END", "*/"}),
       "exec dbo.GetOrder 7", "", ""},
      {"tag on a last line without a line break gives nothing", "-- ##EX exec x", "", "", ""},
      {"see also, untargeted", Comments({"-- ##SA dbo.Other", "-- ##SA dbo.Third"}), "", ";dbo.Other;dbo.Third", ""},
      {"see also, targeted first", Comments({"-- ##SA dbo.GetOrder ^^ dbo.Mine", "-- ##SA dbo.B ^^ dbo.Theirs"}), "",
       ";dbo.Mine", ""},
      {"description line", Comments({"-- ##BD Reads one order.", "-- ##BD_BEGIN", "-- ignored", "-- ##BD_END"}), "", "",
       "Reads one order."},
      {"description block in line comments keeps dashes",
       Comments({"-- ##BD_BEGIN", "-- Reads orders.", "-- ##BD_END"}), "", "", "-- Reads orders."},
      {"description block in a block comment",
       Comments({"/* ##BD_BEGIN", "Reads", "orders. <b>Fast</b>", "##BD_END */"}), "", "", "Reads orders. <b>Fast</b>"},
      {"block without end adds nothing", Comments({"/* ##BD_BEGIN", "Reads", "*/"}), "", "", ""},
      {"block with SQL mark-up", Comments({"/* ##BD_BEGIN Use <morvane:SQL>x < 1</morvane:SQL> ##BD_END */"}), "", "",
       "Use <table border=\"0\"><tr><td nowrap class='clsSource'> x &lt; 1</td></tr></table>"},
      {"tags in any case", Comments({"-- ##bd lower case"}), "", "", "lower case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh procedure per case, so no case sees text left by another.
    auto proc = Proc("dbo.GetOrder");
    AddHelp(*proc, c.comments);
    EXPECT_EQ(proc->Extras().Example, c.example);
    EXPECT_EQ(proc->Extras().SeeAlso, c.seeAlso);
    EXPECT_EQ(proc->Description, c.description);
  }
}

TEST_F(DocumentationTagsTest, TagsAddToWhatIsThere) {
  auto proc = Proc("dbo.GetOrder");
  proc->Description = "From before.";
  // Each call appends to the description it finds rather than replacing it.
  AddHelp(*proc, Comments({"-- ##BD More."}));
  AddHelp(*proc, Comments({"-- ##BD Even more."}));
  // Each reader's text begins with its separator, so the parts are two spaces apart.
  EXPECT_EQ(proc->Description, "From before.  More.  Even more.");
}

TEST_F(DocumentationTagsTest, ParameterDescriptions) {
  struct Case {
    const char* name;
    std::string comments;
    bool override;
    std::string id, added;  // added: description of a parameter "extra", "-" when absent
  };
  // The parameter name ends at "^^" or, without it, at the first space; several tags for one
  // parameter are joined with a blank; block text keeps its " \r\n" line breaks.
  const Case cases[] = {
      {"with @ and carets", Comments({"-- ##PD @id ^^ The order id"}), false, "The order id", "-"},
      {"without @, split at the first space", Comments({"-- ##PD id The order id"}), false, "The order id", "-"},
      {"two tags add up", Comments({"-- ##PD @id The order", "-- ##PD id id"}), false, "The order id", "-"},
      {"block", Comments({"/* ##PD_BEGIN id ^^", "Long", "text ##PD_END */"}), false, "Long \r\ntext", "-"},
      {"unknown parameter ignored", Comments({"-- ##PD @extra ^^ More"}), false, "", "-"},
      {"unknown parameter added with override", Comments({"-- ##PD @extra ^^ More"}), true, "", "More"},
      {"name only", Comments({"-- ##PD @id"}), false, "", "-"},
      // A block without its end tag ends with its own comment block, not at the end of the comments.
      {"unclosed block ends with its comment", Comments({"/* ##PD_BEGIN id ^^ The id", "of the order",
                                                         "-- later, another comment"}),
       false, "The id \r\nof the order", "-"},
      {"unclosed block in line comments ends with them",
       Comments({"-- ##PD_BEGIN id ^^ The id", "-- of the order", "/* another comment */"}), false,
       "The id \r\n-- of the order", "-"},
      {"a block begun again ends where the next begins",
       Comments({"-- ##PD_BEGIN id ^^ first", "-- ##PD_BEGIN id ^^ second", "-- ##PD_END"}), false,
       "first second \r\n-- ", "-"},
      {"many unclosed blocks each keep their own line",
       Comments({"-- ##PD_BEGIN id ^^ a", "-- ##PD_BEGIN id ^^ b", "-- ##PD_BEGIN id ^^ c"}), false, "a b c", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proc = Proc("dbo.GetOrder", c.override);
    AddHelp(*proc, c.comments);
    EXPECT_EQ(proc->ParameterDetails->Item("id")->Description(), c.id);
    // Exists is checked first so Item is never asked for a missing key; "-" stands for a parameter
    // that was not created.
    const bool hasExtra = proc->ParameterDetails->Exists("extra");
    EXPECT_EQ(hasExtra ? proc->ParameterDetails->Item("extra")->Description() : "-", c.added);
  }
}

TEST_F(DocumentationTagsTest, ReturnValuesAndExecutedProcedures) {
  auto plain = Proc("dbo.GetOrder");
  // "##RD 0 ^^ Success" describes the seeded value; "1", "dbo.New" and the bare ##EP are tried on
  // both procedures to show what override changes.
  const std::string comments = Comments({"-- ##RD 0 ^^ Success", "-- ##RD 1 Not found", "-- ##EP dbo.Other ^^ Logs",
                                         "-- ##EP [dbo].[New] Audits", "-- ##EP"});
  AddHelp(*plain, comments);
  EXPECT_EQ(plain->ReturnValues->Count(), 1);
  // Text after "^^" keeps its leading blank, while text after a name split at the first space has
  // none ("Not found").
  EXPECT_EQ(plain->ReturnValues->Item("0")->Value, " Success");
  EXPECT_EQ(plain->Execs->Count(), 1);
  EXPECT_EQ(plain->Execs->Item("dbo.Other")->Value, " Logs");

  auto overridden = Proc("dbo.Tagged", true);
  AddHelp(*overridden, comments);
  // Only the overridden procedure gets the unknown return value and executed procedure; the
  // bracketed name is stored as "dbo.New".
  EXPECT_EQ(overridden->ReturnValues->Item("1")->Value, "Not found");
  EXPECT_EQ(overridden->Execs->Item("dbo.New")->Value, "Audits");
  EXPECT_EQ(overridden->Execs->Count(), 2);  // the bare ##EP names nothing
}

TEST_F(DocumentationTagsTest, ResultSets) {
  struct Case {
    const char* name;
    std::string comments;
    bool override;
    std::string set, column, description, setDescription;  // set "-" when it must not exist
  };
  // ##RS describes set "1" and ##RSn set n, taking only the last digit ("##RS12" gives "2"). A
  // bracketed column name with a space is keyed as "'Order Total'". Unknown columns or sets are
  // created only with override. A ##RSD line sets the set's own description, keeping its trailing
  // blank.
  const Case cases[] = {
      {"column of the first set", Comments({"-- ##RS Total ^^ Sum of all lines"}), false, "1", "Total",
       "Sum of all lines", ""},
      {"second set missing without override", Comments({"-- ##RS2 Total ^^ Sum"}), false, "-", "", "", ""},
      {"second set created with override", Comments({"-- ##RS2 Total ^^ Sum"}), true, "2", "Total", "Sum", ""},
      {"last digit counts", Comments({"-- ##RS12 Total ^^ Sum"}), true, "2", "Total", "Sum", ""},
      {"unknown column without override", Comments({"-- ##RS Other ^^ x"}), false, "1", "Other", "-", ""},
      {"column with a space is quoted", Comments({"-- ##RS [Order Total] ^^ x"}), true, "1", "'Order Total'", "x", ""},
      {"block form", Comments({"/* ##RS_BEGIN Total first", "second ##RS_END */"}), false, "1", "Total",
       "first \r\nsecond", ""},
      {"set description", Comments({"-- ##RSD The order lines", "-- ##RSD_BEGIN2 none ##RSD_END"}), false, "1", "Total",
       "", "The order lines "},
      {"unclosed block ends with its comment", Comments({"/* ##RS_BEGIN Total first", "second", "-- ##X other"}),
       false, "1", "Total", "first \r\nsecond", ""},
      {"repeated unclosed blocks each keep their line",
       Comments({"-- ##RS_BEGIN Total a", "-- ##RS_BEGIN Total b"}), false, "1", "Total", "a b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto proc = Proc("dbo.GetOrder", c.override);
    AddHelp(*proc, c.comments);
    // These cases only check that set "2" was not created.
    if (c.set == "-") {
      EXPECT_FALSE(proc->ResultSets->Exists("2"));
      continue;
    }
    // ASSERT returns from the whole test, so the remaining cases are skipped when a set is
    // missing.
    ASSERT_TRUE(proc->ResultSets->Exists(c.set));
    const auto rs = proc->ResultSets->Item(c.set);
    const auto& cols = *rs->Columns;
    // Value is converted with str() for the comparison; "-" stands for a column that does not
    // exist.
    EXPECT_EQ(cols.Exists(c.column) ? cols.Item(c.column)->Value.str() : "-", c.description);
    EXPECT_EQ(rs->Description, c.setDescription);
  }
}

TEST_F(DocumentationTagsTest, IconIndex) {
  struct Case {
    const char* comment;
    int32_t icon;
  };
  // The tag must name this procedure; the number is rounded half to even (4.6 gives 5, 2.5 gives
  // 2), and anything above 42, non-numeric, untargeted or aimed at another procedure leaves 0.
  const Case cases[] = {
      {"-- ##II dbo.GetOrder ^^ 5", 5},   {"-- ##II dbo.GetOrder ^^ 42", 42},
      {"-- ##II dbo.GetOrder ^^ 43", 0},  {"-- ##II dbo.GetOrder ^^ 0", 0},
      {"-- ##II dbo.GetOrder ^^ 4.6", 5}, {"-- ##II dbo.GetOrder ^^ 2.5", 2},
      {"-- ##II dbo.GetOrder ^^ x", 0},   {"-- ##II 5", 0},
      {"-- ##II dbo.Other ^^ 5", 0},
  };
  for (const auto& c : cases) {
    auto proc = Proc("dbo.GetOrder");
    AddHelp(*proc, Comments({c.comment}));
    EXPECT_EQ(proc->IconIndex, c.icon) << c.comment;
  }
}

TEST_F(DocumentationTagsTest, PageHeader) {
  // Set before the cases, since the third case falls back to it.
  configuration.ProjectPageHeader = "Project header";
  struct Case {
    const char* name;
    std::string comments, header;
  };
  // ##PH lines are used and the block ignored when any line exists; the block is read only when no
  // line is present, and with neither the project's header is returned unchanged.
  const Case cases[] = {
      {"lines", Comments({"-- ##PH Sales", "-- ##PH Orders", "-- ##PH_BEGIN block ##PH_END"}), " Sales  Orders "},
      {"block when no line", Comments({"/* ##PH_BEGIN", "Sales", "##PH_END */"}), " Sales "},
      {"neither: the project's header", Comments({"-- nothing"}), "Project header"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPageHeaderHelp(colours, configuration.ProjectPageHeader, c.comments), c.header) << c.name;
}

TEST_F(DocumentationTagsTest, AppliesToGroups) {
  // The only known group; its configured spelling "Reports" becomes the member key even when the
  // tag writes "reports".
  configuration.AppliesToDescriptions.Add("Reports", "Monthly reports");
  const auto addAppliesTo = [&](const std::string& comments, const std::string& name) {
    AddAppliesToHelp(host, configuration.AppliesToDescriptions, catalogue, comments, name);
  };
  auto proc = Proc("dbo.GetOrder");
  // Each member adds a line break, the name as passed in, a tab and the procedure's HTML file
  // name.
  const std::string line = "\r\ndbo.GetOrder\t" + proc->HTMLFileName();
  // "Cursors" and "Unknown" are not configured groups, so only "Reports" gets a member (count 1).
  addAppliesTo(Comments({"-- ##AT reports ^^ why", "-- ##AT Cursors", "-- ##AT Unknown"}), "dbo.GetOrder");
  EXPECT_EQ(catalogue.AppliesToMembers.Count(), 1);
  EXPECT_EQ(catalogue.AppliesToMembers.Item("Reports")->Key, "Reports");
  EXPECT_EQ(catalogue.AppliesToMembers.Item("Reports")->Value, line);

  addAppliesTo(Comments({"-- ##AT Reports"}), "GetOrder");  // found with the dbo. retry
  EXPECT_EQ(catalogue.AppliesToMembers.Item("Reports")->Value, line + "\r\nGetOrder\t" + proc->HTMLFileName());

  // Neither an uncatalogued name nor an empty one adds a line to the group.
  addAppliesTo(Comments({"-- ##AT Reports"}), "dbo.NotCatalogued");
  addAppliesTo(Comments({"-- ##AT Reports"}), "");
  EXPECT_EQ(catalogue.AppliesToMembers.Item("Reports")->Value, line + "\r\nGetOrder\t" + proc->HTMLFileName());
}

TEST_F(DocumentationTagsTest, SingleItemAndBlockReaders) {
  // The tag matches in any case and must end at a word boundary ("##Xs" does not); a tag with
  // nothing after it and the final "##X last" without a line break add nothing; each item is
  // prefixed with the separator "|".
  EXPECT_EQ(GetSingleItemComment(host, "##X\\b", "|", Comments({"##X a", "##x b", "##X", "##Xs c"}) + "##X last"),
            "|a|b");
  // Each block's text keeps the blanks around it, so two blocks on different lines give " one "
  // and " two " joined.
  EXPECT_EQ(GetBlockComment(colours, "##B_BEGIN\\s+", "##B_END\\b",
                            Comments({"##B_BEGIN one ##B_END ##B_BEGIN two", "##B_END"})),
            " one  two ");
  EXPECT_EQ(GetBlockComment(colours, "##B_BEGIN\\s+", "##B_END\\b", "no blocks"), "");
  // A begin tag without its own end tag adds nothing, also when a later block is closed: the
  // blocks never overlap, so their text is never longer than the comments.
  std::string repeated;
  for (int i = 0; i < 50; ++i) repeated += "-- ##B_BEGIN again \r\n";
  EXPECT_EQ(GetBlockComment(colours, "##B_BEGIN\\s+", "##B_END\\b", repeated), "");
  EXPECT_EQ(GetBlockComment(colours, "##B_BEGIN\\s+", "##B_END\\b", repeated + "-- ##B_BEGIN last ##B_END"), " last ");
  // At least one yield to the host happened over the calls above.
  EXPECT_GT(host.Yields, 0);
}

}  // namespace
}  // namespace tessary
