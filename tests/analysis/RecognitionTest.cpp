/*
 * Tests how a batch of SQL text is recognised as a stored procedure and analysed. Most tests build
 * a BatchRun, set its options, pass text through Process and then inspect the records collected in
 * Procs. Process resets the batch state and hides quotes in comments before calling ProcessBatch.
 * The later tests call the smaller helpers directly with tables of input and expected text:
 * IsProcedureBatch, ConcatenateStrings, AdjustInsertSelect and GetParamList. One test forces a
 * failure through an event sink that throws from CurrentProc, then checks the question put to the
 * host and whether the error stops the run.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Batches.h"
#include "analysis/Comments.h"
#include "analysis/ProcedureRecognition.h"
#include "sqltext/HiddenMarks.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// An analysis set up as a run sets it up for procedure documentation, reading "f.sql".
struct BatchRun : AnalysisRun {
  // The progress sink defaults to null; the failure test passes its throwing recorder here so the
  // analysis events reach it.
  explicit BatchRun(AnalysisProgress* progress = nullptr) : AnalysisRun(progress) {}
  // Prepares the text as a file would be and analyses it as one batch.
  void Process(const std::string& text) {
    // Batch is reset before each call with the run's case-sensitivity setting, while Procs is
    // kept, so two Process calls on one run add to the same collection, as the bracket and
    // replacement tests need.
    Batch.Reset(Options.CaseSensitive);
    // The text gets the same preparation as a file's text before ProcessBatch sees it; the source
    // test undoes the hidden marks with RestoreHiddenMarks before comparing.
    ProcessBatch(Analysis, HideQuotesInComments(Analysis.Progress, text));
  }
  // Names come in the order Procs iterates, and tests compare whole vectors, so the expected order
  // is the order the procedures appear in the batch.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& p : Procs) names.push_back(p->Name);
    return names;
  }
};

// Dereferences ParameterDetails, so the procedure must carry its parameter collection; names come
// without the "@", as the cases expect "id" for "@id".
std::vector<std::string> ParameterNames(const ProcDetail& p) {
  std::vector<std::string> names;
  for (const auto& param : *p.ParameterDetails) names.push_back(param->Name);
  return names;
}

using Names = std::vector<std::string>;

}  // namespace

// Each case is one batch holding one procedure. Square brackets and double quotes around the parts
// of the name are dropped, so "[dbo].[GetOrder]" is recorded as "dbo.GetOrder". The parameter list
// is found whether it is parenthesised, written against the name or follows a comment.
TEST(ProcessBatch, RecognisesProceduresAndTheirParameterText) {
  struct Case {
    const char* what;
    std::string batch;
    std::string name;
    Names parameters;
  };
  const std::vector<Case> cases = {
      {"create with parameter",
       "\r\ncreate procedure dbo.GetOrder @id int as select 1 as a\r\n",
       "dbo.GetOrder",
       {"id"}},
      {"alter with bracketed name and parenthesised list",
       "alter proc [dbo].[GetOrder] (@id int) as select 1",
       "dbo.GetOrder",
       {"id"}},
      {"no parameters", "create proc GetAll as select * from t", "GetAll", {}},
      {"create or alter",
       "CREATE OR ALTER PROCEDURE dbo.X\r\n  @a int = 1,\r\n  @b varchar(10) OUTPUT\r\nAS\r\nSET @b = 'x'",
       "dbo.X",
       {"a", "b"}},
      {"list written against the name", "create proc p(@a int) as select 1", "p", {"a"}},
      {"comment before the name", "create procedure /* note */ dbo.P as select 1", "dbo.P", {}},
      {"quoted name", "create procedure \"dbo\".\"Q\" as select 1", "dbo.Q", {}},
      {"parenthesis inside a bracketed name",
       "create procedure t.[test x (a)] @p int as select 1",
       "t.test x (a)",
       {"p"}},
      {"list against a bracketed name", "create procedure [dbo].[p](@a int) as select 1", "dbo.p", {"a"}},
  };
  for (const auto& c : cases) {
    BatchRun run;
    run.Process(c.batch);
    // ASSERT rather than EXPECT, so Item below is never looked up when recognition failed.
    ASSERT_EQ(run.Names(), Names{c.name}) << c.what;
    const auto p = run.Procs.Item(c.name);
    EXPECT_EQ(ParameterNames(*p), c.parameters) << c.what;
    EXPECT_EQ(p->SourceFilename(), "f.sql") << c.what;
    // The batch's current procedure must normalise to the recorded name.
    EXPECT_EQ(ProcDetails::NormaliseName(run.Batch.CurrentProcedure), c.name) << c.what;
  }
}

TEST(ProcessBatch, MentionInACommentOnlyIsLoggedAndMakesNoRecord) {
  LogCapture log;
  BatchRun run;
  // The only "create procedure" is inside a line comment, so no record is made and the log names
  // the file "f.sql".
  run.Process("\r\n-- create procedure x\r\nselect 1");
  EXPECT_EQ(run.Procs.Count(), 0);
  EXPECT_TRUE(log.Contains("Process procedure called but no procedures found.  File: f.sql"));
}

TEST(ProcessBatch, NothingIsRecognisedWhenProceduresAreNotDocumented) {
  BatchRun run;
  // With DocumentProcedures off, even a plain create makes no record.
  run.Options.DocumentProcedures = false;
  run.Process("create procedure dbo.P as select 1");
  EXPECT_EQ(run.Procs.Count(), 0);
}

// If the name were cut at the "(" inside the brackets, both definitions would become "t.test x"
// and collapse into one record.
TEST(ProcessBatch, NamesDifferingInsideBracketsStayApart) {
  BatchRun run;
  run.Process("create procedure t.[test x (a)] as select 1");
  run.Process("create procedure t.[test x (b)] as select 1");
  EXPECT_EQ(run.Names(), (Names{"t.test x (a)", "t.test x (b)"}));
}

// Each procedure of a batch ends where the next begins: its own result sets, calls and source.
TEST(ProcessBatch, ProceduresOfOneBatchAreAnalysedApart) {
  BatchRun run;
  // Source is filled only when IncludeSource is on.
  run.Options.IncludeSource = true;
  run.Process(
      "-- first\r\ncreate proc a as select 1 as x\r\nexec dbo.Q\r\n-- second\r\ncreate proc b as select 2 as y");
  ASSERT_EQ(run.Names(), (Names{"a", "b"}));
  const auto a = run.Procs.Item("a"), b = run.Procs.Item("b");
  EXPECT_EQ(a->ResultSets->Count(), 1);
  EXPECT_EQ(b->ResultSets->Count(), 1);
  // Each procedure gets its own collection, not one shared by the batch.
  EXPECT_NE(a->ResultSets, b->ResultSets);
  EXPECT_EQ(a->Execs->Count(), 1);
  EXPECT_EQ(b->Execs->Count(), 0);
  // The comment before a create belongs to the procedure it precedes, so a's Source stops just
  // before "-- second".
  EXPECT_EQ(a->Source, "-- first\r\ncreate proc a as select 1 as x\r\nexec dbo.Q\r\n");
  EXPECT_EQ(b->Source, "-- second\r\ncreate proc b as select 2 as y");
  EXPECT_EQ(a->SourceLine, 2);
  EXPECT_EQ(b->SourceLine, 5);
}

// The procedures' parts are separated into code and comments each, and the whole batch once more
// for each reader that wants it whole (the objects, the extended properties). A batch of one
// procedure is that part: its separation serves the whole batch too, and the log still shows the
// lines of every separation, in order.
TEST(ProcessBatch, EverySeparationOfTheBatchWritesItsLogLines) {
  const std::string first = "create proc p as\r\nselect 1 -- note\r\nselect 2 */\r\n";
  const std::string second = "create proc q as select 3";
  const std::string property = "\r\nexec sp_addextendedproperty N'MS_Description', 'x'";
  struct Case {
    const char* name;
    std::string batch;
    bool objects, properties;
    std::vector<std::string> separated;  // the texts separated, in order
  };
  // Each procedure is separated once. With objects, the whole batch is separated again, and with
  // extended properties a third time. When the batch holds only one procedure, that procedure's
  // text is the same as the whole batch, so the expected texts repeat.
  const std::vector<Case> cases = {
      {"one procedure", first, false, false, {first}},
      {"one procedure, with objects", first, true, false, {first, first}},
      {"one procedure, with objects and properties",
       first + property,
       true,
       true,
       {first + property, first + property, first + property}},
      {"two procedures, with objects", first + second, true, false, {first, second, first + second}},
  };
  // Only lines beginning "IsValidSQL" are compared; rfind from position 0 tests the prefix without
  // searching the rest of the line.
  const auto validityLines = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines)
      if (line.rfind("IsValidSQL", 0) == 0) out.push_back(line);
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected;
    {
      // The expected lines come from running ExtractComments on each text in its own capture; the
      // enclosing braces end that capture before the run's capture begins.
      LogCapture log;
      ScriptedHost host;
      EventRecorder events;
      for (const auto& text : c.separated) {
        std::string comments;
        ExtractComments(host, HideQuotesInComments(events, text), comments);
      }
      expected = validityLines(log.Lines());
    }
    // This guards against a comparison that passes vacuously with no lines on either side.
    ASSERT_FALSE(expected.empty());
    LogCapture log;
    BatchRun run;
    if (c.objects) run.Options.Objects = ObjectKindSet::All();
    run.Options.UseExtendedProperties = c.properties;
    run.Process(c.batch);
    EXPECT_EQ(validityLines(log.Lines()), expected);
  }
}

TEST(ProcessBatch, SourceIsTheBatchWhenIncluded) {
  for (bool include : {false, true}) {
    BatchRun run;
    run.Options.IncludeSource = include;
    run.Process("create proc p as select 'it''s' -- it's\r\n");
    const auto p = run.Procs.Item("p");
    // RestoreHiddenMarks undoes the quote hiding, so the stored source compares equal to the text
    // as written; without IncludeSource it is empty.
    EXPECT_EQ(RestoreHiddenMarks(p->Source), include ? "create proc p as select 'it''s' -- it's\r\n" : "");
  }
}

TEST(ProcessBatch, OverrideFollowsTheTagsAndTheMode) {
  struct Case {
    bool overrideMode;
    std::string tags;
    bool overridden;
  };
  // With the mode off, "##OV" sets override, but a "##NOV" later on the same line clears it. With
  // the mode on, every procedure is overridden unless it is tagged "##NOV".
  const std::vector<Case> cases = {
      {false, "", false}, {false, "-- ##OV\r\n", true},  {false, "-- ##OV ##NOV\r\n", false},
      {true, "", true},   {true, "-- ##NOV\r\n", false},
  };
  for (const auto& c : cases) {
    BatchRun run;
    run.Options.OverrideMode = c.overrideMode;
    run.Process(c.tags + "create proc p as select 1 as a");
    EXPECT_EQ(run.Procs.Item("p")->Override, c.overridden) << c.overrideMode << " " << c.tags;
  }
}

TEST(ProcessBatch, OutputParameterOnlyWithoutResultSets) {
  struct Case {
    std::string batch;
    bool outputParameter;
  };
  // OutputParameter needs both an OUTPUT parameter and no result set: the second case returns rows
  // and the third has no OUTPUT.
  const std::vector<Case> cases = {
      {"create proc p @o int output as set @o = 1", true},
      {"create proc p @o int output as select a from t", false},
      {"create proc p @o int as set @o = 1", false},
  };
  for (const auto& c : cases) {
    BatchRun run;
    run.Process(c.batch);
    EXPECT_EQ(run.Procs.Item("p")->OutputParameter, c.outputParameter) << c.batch;
  }
}

TEST(ProcessBatch, LaterDefinitionReplacesTheEarlierOne) {
  BatchRun run;
  run.Process("create proc dbo.p as select 1 as a");
  // The same procedure is written with a different case and bracket form; under the default
  // options it replaces the first record, taking the later spelling and the later parameter list.
  run.Process("alter proc [dbo].[P] @x int as select 1 as a");
  ASSERT_EQ(run.Procs.Count(), 1);
  const auto p = *run.Procs.begin();
  EXPECT_EQ(p->Name, "dbo.P");
  EXPECT_EQ(p->HTMLFileName(), "2_0.html");
  EXPECT_EQ(ParameterNames(*p), Names{"x"});
}

TEST(ProcessBatch, RaisedErrorsOnlyWhenAsked) {
  for (bool include : {false, true}) {
    BatchRun run;
    run.Options.IncludeRaiseErrors = include;
    // The raiserror is recorded only when IncludeRaiseErrors is set.
    run.Process("create proc p as raiserror('Order not found', 16, 1)");
    EXPECT_EQ(run.Procs.Item("p")->RaiseErrors->Count(), include ? 1 : 0);
  }
}

namespace {

// Fails while a procedure is being analysed, as an analysis would.
class FailingEvents : public EventRecorder {
 public:
  // The base class records the event first, then the throw happens on the first procedure event,
  // so the error arises inside procedure processing.
  void CurrentProc(const std::string& name) override {
    EventRecorder::CurrentProc(name);
    throw TessaryError(5, "test", "boom");
  }
};

}  // namespace

// Answering Yes swallows the error and leaves StopAfterError false; answering No rethrows with the
// batch-level source and sets StopAfterError. The question carries the inner procedure-level
// source, the message between "$" marks and the procedure name.
TEST(ProcessBatch, FailureAsksAndGoesOnOrStops) {
  for (MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    LogCapture log;
    FailingEvents events;
    BatchRun run(&events);
    ScriptedHost& host = run.Host;
    // Exactly one scripted answer is given; the size check below confirms exactly one question was
    // asked.
    host.Answers = {answer};
    // The file name set here is the one the question quotes.
    run.Analysis.Input.Name = "orders.sql";
    bool raised = false;
    try {
      run.Process("create proc p as select 1");
    } catch (const TessaryError& e) {
      raised = true;
      EXPECT_EQ(e.Source, "HTMLGenerator::ProcessBatch::");
    }
    ASSERT_EQ(host.Asked.size(), 1u);
    EXPECT_EQ(host.Asked[0].Title, "Brellwick Internal Exception");
    EXPECT_EQ(host.Asked[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(host.Asked[0].Text,
              "Brellwick encountered an error processing a batch in file [orders.sql].\r\n\r\nPlease contact Morvane "
              "technical support (" +
                  std::string(kSupportAddress) +
                  ") with the following details: \r\n\r\n"
                  "HTMLGenerator::ProcessProcedure::$boom$ Procedure: p\r\n\r\nDo you wish to continue processing with "
                  "the next batch in the project?");
    EXPECT_EQ(raised, answer == MsgResult::No);
    EXPECT_EQ(run.Analysis.StopAfterError, answer == MsgResult::No);
    EXPECT_TRUE(log.Contains("Source = HTMLGenerator::ProcessBatch::"));
  }
}

// "proc" or "procedure" must follow "create" or "alter" as whole words across any whitespace. The
// raw text is tested, so a mention inside a comment still matches, unlike the full processing
// above.
TEST(IsProcedureBatch, MatchesCreateAndAlterProcedure) {
  struct Case {
    std::string text;
    bool procedure;
  };
  const std::vector<Case> cases = {
      {"create procedure p", true}, {"ALTER PROC p", true},          {"create\r\n\tproc", true},
      {"create proc", true},        {"create procedures", false},    {"recreate proc p", false},
      {"create function f", false}, {"-- create procedure x", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProcedureBatch(c.text), c.procedure) << c.text;
}

// The closing quote, the plus sign and the opening quote are replaced with blanks, keeping the
// length: "'a' + 'b'" (9 characters) becomes "'a     b'" (9 characters). A literal joined to a
// variable, or an empty literal, is left alone.
TEST(ConcatenateStrings, JoinsConcatenatedLiterals) {
  struct Case {
    std::string text, joined;
  };
  const std::vector<Case> cases = {
      {"print 'a' + 'b'", "print 'a     b'"},
      {"x = 'abc'+'def'", "x = 'abc   def'"},
      {"x = 'a' + @v", "x = 'a' + @v"},
      {"x = @v + 'a'", "x = @v + 'a'"},
      // The matches do not overlap, so a third literal stays apart.
      {"x = 'a' + 'b' + 'c'", "x = 'a     b' + 'c'"},
      {"x = '' + 'b'", "x = '' + 'b'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConcatenateStrings(c.text), c.joined) << c.text;
}

// The "s" of a SELECT that follows an INSERT becomes "i" ("ielect", "iELECT"), so later result-set
// searches skip it. This happens inside strings too, but not after VALUES or for an INSERT ...
// EXEC. A CR LF pair in the output becomes one blank, even in the case with nothing to hide.
TEST(AdjustInsertSelect, HidesTheSelectOfInsertSelect) {
  struct Case {
    std::string text, adjusted;
    bool modifies;
  };
  const std::vector<Case> cases = {
      {" insert into #t (a, b) select a, b from u", " insert into #t (a, b) ielect a, b from u", true},
      {" insert into t values (1) select 1", " insert into t values (1) select 1", true},
      {" insert t with (tablock) select a from u", " insert t with (tablock) ielect a from u", true},
      {" INSERT INTO dbo.T SELECT a FROM u", " INSERT INTO dbo.T iELECT a FROM u", true},
      {" insert [dbo].[T] select a", " insert [dbo].[T] ielect a", true},
      {"x = 'insert into t select 1'", "x = 'insert into t ielect 1'", true},
      {" insert into t exec p", " insert into t exec p", true},
      {" insert into #t (a, b) select a\r\nfrom u", " insert into #t (a, b) select a from u", false},
      {" insert into t\r\nselect a", " insert into t ielect a", true},
      {" insert into t (a) select 1; insert into u select 2", " insert into t (a) ielect 1; insert into u ielect 2",
       true},
  };
  for (const auto& c : cases) {
    BatchState batch;
    batch.ChangesData = c.modifies;
    EXPECT_EQ(AdjustInsertSelect(batch, SilentHost(), c.text), c.adjusted) << c.text;
    // ChangesData is cleared so that the second call depends on UsesTempTables alone; each case is
    // checked under each flag.
    batch.ChangesData = false;
    batch.UsesTempTables = c.modifies;
    EXPECT_EQ(AdjustInsertSelect(batch, SilentHost(), c.text), c.adjusted) << c.text;
  }
}

// Parentheses are not balanced: the result runs from the first "(" to the first ")" after it, so
// "x (a (b) c)" gives "(a (b)". A ")" before any "(" is passed over, and text with no opening
// parenthesis or no closing one after it gives "".
TEST(GetParamList, FirstOpenThroughFirstClose) {
  struct Case {
    std::string text, list;
  };
  const std::vector<Case> cases = {
      {"(a, b) x", "(a, b)"}, {"x (a (b) c)", "(a (b)"}, {"none", ""}, {"(open", ""}, {") (x)", "(x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetParamList(c.text), c.list) << c.text;
}
