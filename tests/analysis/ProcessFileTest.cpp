/*
 * These tests run whole files through ProcessFile and check the procedures recorded, the progress
 * events, the questions put to the host and the log. Scripts come from fixtures, temporary files,
 * or a MemoryScripts map that can refuse a path or fail to open it. Other cases cover aborts,
 * stop-after-error answers, four encodings with tab expansion, case sensitivity, and the line
 * numbers of procedures and parameters. Statements nested too deeply or with too wide a select
 * list are skipped with a warning. The final test shows that a file prepared on a helper thread is
 * reported and catalogued exactly as one read in its turn.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/ProcedureRecognition.h"
#include "analysis/SourceFile.h"
#include "output/CatalogueJson.h"
#include "sqltext/HiddenMarks.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Reads a fixture of the recognition tests.
void ProcessFixture(AnalysisRun& run, const std::string& fixture) {
  // The fixture's path is what gets read. The bare fixture name is the display name that messages
  // show, as in "in file [two-procedures.sql]".
  ProcessFile(run.Analysis, {RecognitionFixture(fixture), fixture});
}

std::vector<std::string> Names(const AnalysisRun& run) {
  std::vector<std::string> names;
  for (const auto& p : run.Procs) names.push_back(p->Name);
  return names;
}

// Asks for an abort while the first procedure is analysed.
class AbortingEvents : public EventRecorder {
 public:
  // The first procedure's event is recorded before Abort is set, so that procedure is still
  // catalogued and only the batches after it are skipped.
  void CurrentProc(const std::string& name) override {
    EventRecorder::CurrentProc(name);
    Abort = true;
  }
};

// Scripts held in memory: a path with a problem is refused, a path not held cannot be opened.
class MemoryScripts : public ScriptFiles {
 public:
  std::map<std::string, std::string> Texts, Problems;
  mutable std::vector<std::string> Reads;
  // A non-empty problem text means the path is refused before any read.
  std::string Problem(const std::string& path) const override {
    const auto it = Problems.find(path);
    return it == Problems.end() ? std::string() : it->second;
  }
  // Every path asked for is recorded, including one that then fails, and the progress callback is
  // ignored. A path not in Texts raises error 53, so the return below is reached only for held
  // paths.
  std::string Read(const std::string& path, const std::function<void()>&) const override {
    Reads.push_back(path);
    const auto it = Texts.find(path);
    if (it == Texts.end()) RaiseError(53, "MemoryScripts", "Cannot open file [" + path + "]");
    return it->second;
  }
};

}  // namespace

TEST(ProcessFile, ReadsItsScriptsThroughTheFilesItIsGiven) {
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> procedures;
    const char* question;  // the title of what the user is asked, or empty
    size_t reads;
  };
  // Each case gives the procedures expected, the title of the one question asked (empty when none
  // is asked) and the number of Read calls. A refused path is never read, while a path that cannot
  // be opened is read once.
  const std::vector<Case> cases = {
      {"a held script is read and analysed", "/mem/held.sql", {"dbo.Held"}, "", 1},
      {"a refused script is reported and not read", "/mem/fifo.sql", {}, "Tessary", 0},
      {"a script that cannot be opened asks whether to go on", "/mem/gone.sql", {}, "Tessary Internal Exception", 1},
  };
  for (const Case& c : cases) {
    LogCapture log;
    MemoryScripts scripts;
    scripts.Texts["/mem/held.sql"] = "CREATE PROCEDURE dbo.Held AS SELECT 1 AS One\r\nGO\r\n";
    scripts.Problems["/mem/fifo.sql"] = "The file [/mem/fifo.sql] is not a regular file; it is skipped.";
    AnalysisRun run(nullptr, &scripts);
    // The single scripted Yes answers the question asked for the unopenable script, so the run
    // goes on.
    run.Host.Answers = {MsgResult::Yes};
    ProcessFile(run.Analysis, {c.path, "x.sql"});
    EXPECT_EQ(Names(run), c.procedures) << c.name;
    EXPECT_EQ(scripts.Reads.size(), c.reads) << c.name;
    ASSERT_EQ(run.Host.Asked.size(), std::string(c.question).empty() ? 0u : 1u) << c.name;
    if (!run.Host.Asked.empty()) {
      EXPECT_EQ(run.Host.Asked[0].Title, c.question) << c.name;
    }
  }
}

TEST(ProcessFile, ReportsProgressAndRecordsEachProcedure) {
  LogCapture log;
  AnalysisRun run;
  ProcessFixture(run, "two-procedures.sql");
  EXPECT_EQ(Names(run), (std::vector<std::string>{"dbo.GetOrders", "dbo.AddOrder"}));
  // The whole sequence is compared, so any event added, removed or moved fails the test.
  EXPECT_EQ(run.Events.Seen,
            (std::vector<std::string>{
                "FilePercentage(0)", "Status(Reading source file ... )", "Status(Preparing source file ... )",
                "FilePercentage(0)", "Status(Searching for batches ... )", "Status(Validating batches ... (0 of 1))",
                "Status(Searching batch for configured objects... )", "FilePercentage(0)", "CurrentProc(dbo.GetOrders)",
                "FilePercentage(33)", "CurrentProc(dbo.AddOrder)", "FilePercentage(67)", "FilePercentage(100)"}));
  const std::string path = RecognitionFixture("two-procedures.sql");
  EXPECT_TRUE(log.Contains("Reading source file [" + path + "]"));
  EXPECT_TRUE(log.Contains("Preparing source file [" + path + "]"));
  EXPECT_TRUE(log.Contains("Processing batch [3] of [3] in file [" + path + "]."));
  EXPECT_TRUE(log.Contains("Found stored procedure named [dbo.AddOrder] in file [two-procedures.sql]"));
}

TEST(ProcessFile, StatusAfterFiveBatchesWithoutProcedure) {
  AnalysisRun run;
  ProcessFixture(run, "many-batches.sql");
  // Two such status events are expected, for batches 6 and 7 as the comment says. The procedure in
  // batch 8 resets that count.
  EXPECT_EQ(Names(run), std::vector<std::string>{"p"});
  // Batches 6 and 7 follow five without a procedure; the procedure in batch 8 starts the count again.
  EXPECT_EQ(run.Events.Count("Status(Searching file for configured objects... )"), 2);
}

TEST(ProcessFile, AbortStopsBeforeTheNextBatch) {
  AbortingEvents events;
  AnalysisRun run(&events);
  ProcessFixture(run, "two-procedures.sql");
  // Only the first procedure is recorded. No 33% report follows the abort, yet the file still ends
  // with FilePercentage(100).
  EXPECT_EQ(Names(run), std::vector<std::string>{"dbo.GetOrders"});
  EXPECT_EQ(events.Seen.back(), "FilePercentage(100)");
  EXPECT_EQ(events.Count("FilePercentage(33)"), 0);
}

// Each encoding is converted to UTF-8: é and € must appear as their UTF-8 bytes. With TabSize 4,
// the tab before SELECT becomes four blanks in the stored source.
TEST(ProcessFile, ReadsEveryEncodingAndExpandsTabs) {
  for (const char* name :
       {"encoding-utf8.sql", "encoding-utf16le.sql", "encoding-utf16be.sql", "encoding-cp1252.sql"}) {
    AnalysisRun run;
    run.Options.IncludeSource = true;
    run.Options.TabSize = 4;
    ProcessFixture(run, name);
    ASSERT_EQ(Names(run), std::vector<std::string>{"dbo.GetOrders"}) << name;
    // The stored source holds hidden marks, which RestoreHiddenMarks puts back before the text is
    // searched.
    const std::string source = RestoreHiddenMarks((*run.Procs.begin())->Source);
    EXPECT_NE(source.find("-- Orders of the caf\xC3\xA9, prices in \xE2\x82\xAC"), std::string::npos) << name;
    EXPECT_NE(source.find("\r\n    SELECT 'd\xC3\xA9j\xC3\xA0' AS x"), std::string::npos) << name;
  }
}

TEST(ProcessFile, FailureAsksWhetherToGoOn) {
  struct Case {
    bool stopAfterError;
    std::vector<MsgResult> answers;
    size_t questions;
    bool aborted;
  };
  const std::vector<Case> cases = {
      {false, {MsgResult::Yes}, 1, false},
      {false, {MsgResult::No}, 1, true},
      {true, {}, 0, true},
  };
  // Each case gets its own temporary directory and a new run. Whatever the answer, the directory's
  // name lands in FailedFiles and no procedure is recorded.
  for (const auto& c : cases) {
    LogCapture log;
    TempDir dir;
    AnalysisRun run;
    ScriptedHost& host = run.Host;
    host.Answers = c.answers;
    run.Analysis.StopAfterError = c.stopAfterError;
    // A directory passed as a script opens but cannot be read. This drives the failure path
    // without a real fault in the program.
    const SourceFile folder{dir.Path().string(), dir.Path().filename().string()};  // opens, but cannot be read
    ProcessFile(run.Analysis, folder);
    // With StopAfterError set, the host is not asked and the run aborts. Otherwise the answer
    // decides, and No aborts.
    ASSERT_EQ(host.Asked.size(), c.questions);
    if (c.questions) {
      // The system would not let the file be read: no fault of the program, and no call to support.
      EXPECT_EQ(host.Asked[0].Title, "Tessary");
      EXPECT_EQ(host.Asked[0].Text.rfind("Tessary could not read the file [" + folder.Name + "]: The file [" +
                                             folder.Path + "] is not a regular file",
                                         0),
                0u)
          << host.Asked[0].Text;
      EXPECT_NE(host.Asked[0].Text.find("The run will end with a failure. Do you wish to continue processing with the "
                                        "next file?"),
                std::string::npos);
    }
    EXPECT_EQ(run.Events.Count("AbortProcessing(1)"), c.aborted ? 1 : 0);
    EXPECT_EQ(run.Analysis.FailedFiles, std::vector<std::string>{folder.Name}) << "the run fails at its end";
    EXPECT_TRUE(log.Contains("HTMLGenerator::ProcessFile::The file ["));
    EXPECT_TRUE(log.Contains(":: File: " + folder.Name));
    EXPECT_EQ(run.Procs.Count(), 0);
  }
}

// Throwing from CurrentProc makes the first batch fail. Answering No sets StopAfterError, so the
// file ends with one question, one abort and no 100% report.
TEST(ProcessFile, StopChosenInABatchEndsTheFileWithoutAskingAgain) {
  class Failing : public EventRecorder {
    void CurrentProc(const std::string&) override { throw TessaryError(5, "test", "boom"); }
  } events;
  AnalysisRun run(&events);
  run.Host.Answers = {MsgResult::No};
  ProcessFixture(run, "two-procedures.sql");
  EXPECT_EQ(run.Host.Asked.size(), 1u);
  EXPECT_TRUE(run.Analysis.StopAfterError);
  EXPECT_EQ(events.Count("AbortProcessing(1)"), 1);
  EXPECT_EQ(events.Count("FilePercentage(100)"), 0);
}

// The file defines dbo.P and dbo.p. A case-insensitive run keeps a single procedure, so
// Item("dbo.p") finds it in both modes. The result sets' case flag follows the run's setting.
TEST(ProcessFile, CaseSensitiveRunKeepsNamesDifferingInCase) {
  for (bool caseSensitive : {false, true}) {
    TempDir dir;
    WriteFile(dir / "case.sql",
              "create proc dbo.P as select 1 as a\r\nGO\r\ncreate proc dbo.p as select 1 as A, 2 as a\r\n");
    AnalysisRun run;
    run.SetCaseSensitive(caseSensitive);
    ProcessFile(run.Analysis, {(dir / "case.sql").string(), "case.sql"});
    EXPECT_EQ(run.Procs.Count(), caseSensitive ? 2 : 1);
    const auto last = run.Procs.Item("dbo.p");
    EXPECT_EQ(last->ResultSets->CaseSensitive(), caseSensitive);
  }
}

namespace {

// A byte-order mark is followed by one two-byte unit per character, with a zero high byte, so only
// ASCII input encodes correctly. For example, "A" in big-endian becomes FE FF 00 41.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return out;
}

std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string out;
  // Each '\n' is replaced by the given line end, for example "\r\n".
  for (char c : text) out += c == '\n' ? end : std::string(1, c);
  return out;
}

}  // namespace

TEST(ProcessFile, RecordsTheLinesOfProceduresAndParametersInEveryEncoding) {
  const std::string script =
      "-- header\n/* a comment\nGO\n*/\nGO\nCREATE PROCEDURE dbo.A\n  @x int,   -- the @y\n  @y int = 2\n"
      "AS SELECT 1\nGO\n\nprint 'x'\nGO\nalter proc dbo.B @z int as return\nGO\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"LF", script},
      {"CR LF", WithLineEnds(script, "\r\n")},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + WithLineEnds(script, "\r\n")},
      {"UTF-16 LE", Utf16(WithLineEnds(script, "\r\n"), false)},
      {"UTF-16 BE", Utf16(script, true)},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "sub" / "a.sql", c.bytes);
    AnalysisRun run;
    ProcessFile(run.Analysis, {(dir / "sub" / "a.sql").string(), "sub/a.sql"});
    ASSERT_EQ(run.Procs.Count(), 2) << c.what;
    const auto a = run.Procs.Item("dbo.A");
    const auto b = run.Procs.Item("dbo.B");
    // SourceFilename returns the display name given with the file, not its full path.
    EXPECT_EQ(a->SourceFilename(), "sub/a.sql") << c.what;
    EXPECT_EQ(a->SourceLine, 6) << c.what;
    EXPECT_EQ(a->ParameterDetails->Item("x")->Line, 7) << c.what;
    EXPECT_EQ(a->ParameterDetails->Item("y")->Line, 8) << c.what;
    EXPECT_EQ(b->SourceLine, 14) << c.what;
    EXPECT_EQ(b->ParameterDetails->Item("z")->Line, 14) << c.what;
  }
}

// A statement nested past the reader's bound gives no result set: the run goes on, the user is
// warned and the log names the file and the batch.
TEST(ProcessFile, AStatementNestedTooDeeplyIsSkippedWithAWarning) {
  std::string nested = "SELECT a FROM t";
  // 300 levels of IN (...) go well past the 100-level bound that the warning names.
  for (int i = 0; i < 300; ++i) nested = "SELECT a FROM t WHERE x IN (" + nested + ")";
  LogCapture log;
  AnalysisRun run;
  ProcessScript(run.Analysis,
                "CREATE PROCEDURE dbo.Ok AS SELECT a FROM t\r\nGO\r\nCREATE PROCEDURE dbo.Deep AS\r\n"
                "SELECT b FROM u\r\n" +
                    nested + "\r\nSELECT c FROM v\r\nGO\r\n");
  EXPECT_EQ(Names(run), (std::vector<std::string>{"dbo.Ok", "dbo.Deep"}));
  EXPECT_EQ(run.Procs.Item("dbo.Ok")->ResultSets->Count(), 1);
  // The too-deep statement adds no result set, but the SELECTs before and after it each count.
  EXPECT_EQ(run.Procs.Item("dbo.Deep")->ResultSets->Count(), 2);  // the first and the last SELECT
  const std::string warning =
      "A statement of procedure [dbo.Deep] in file [f.sql], batch [2] nests sub-queries or parentheses deeper than "
      "100 levels; its result set is skipped.";
  ASSERT_EQ(run.Host.Asked.size(), 1u);
  EXPECT_EQ(run.Host.Asked[0].Text, warning);
  EXPECT_EQ(run.Host.Asked[0].Icon, MsgIcon::Exclamation);
  EXPECT_TRUE(log.Contains(warning));
}

// SQL Server allows 4,096 columns in a select list: one at the limit is read whole; one past it is
// not valid T-SQL, so its statement gives no result set, the user is warned and the log names the
// file and the batch, and the procedure is documented with its other result sets.
TEST(ProcessFile, ASelectListPastTheColumnLimitIsSkippedWithAWarning) {
  // A select list of n items: "c0, c1, ..." or, aliased, "c0 AS a0, ...".
  const auto list = [](int n, bool aliased) {
    std::string text;
    for (int i = 0; i < n; ++i)
      text += (i ? ", c" : "c") + std::to_string(i) + (aliased ? " AS a" + std::to_string(i) : "");
    return text;
  };
  struct Case {
    const char* name;
    std::string statement;
    int32_t resultSets;  // of dbo.Wide
    int32_t wideColumns;  // of its second result set when there are three
  };
  // Past the limit, even inside a derived table, the statement's result set is dropped, leaving
  // two. At the limit the wide set is the second of three, holding all 4096 columns.
  const std::vector<Case> cases = {
      {"AtTheLimit", "SELECT " + list(4096, false) + " FROM w", 3, 4096},
      {"OnePastTheLimit", "SELECT " + list(4097, false) + " FROM w", 2, 0},
      {"AnAliasedItemCountsOnce", "SELECT " + list(4096, true) + " FROM w", 3, 4096},
      {"OnePastTheLimitInADerivedTable", "SELECT x.c0 FROM (SELECT " + list(4097, false) + " FROM w) x", 2, 0},
  };
  const std::string warning =
      "A statement of procedure [dbo.Wide] in file [f.sql], batch [2] has more than 4096 columns in its select list; "
      "its result set is skipped.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    AnalysisRun run;
    ProcessScript(run.Analysis, "CREATE PROCEDURE dbo.Ok AS SELECT a FROM t\r\nGO\r\nCREATE PROCEDURE dbo.Wide AS\r\n"
                                "SELECT b FROM u\r\n" +
                                    c.statement + "\r\nSELECT c FROM v\r\nGO\r\n");
    EXPECT_EQ(Names(run), (std::vector<std::string>{"dbo.Ok", "dbo.Wide"}));
    const ResultSets& sets = *run.Procs.Item("dbo.Wide")->ResultSets;
    ASSERT_EQ(sets.Count(), c.resultSets);
    EXPECT_TRUE(sets.Item("1")->Columns->Exists("b"));
    // The SELECT of c comes last, so it is result set 3 or 2 depending on whether the wide set was
    // kept.
    EXPECT_TRUE(sets.Item(std::to_string(c.resultSets))->Columns->Exists("c"));  // the SELECT after it
    // A kept wide list must raise no question and log nothing that mentions 4096. A dropped one
    // must show the warning once with an exclamation icon and log both lines.
    if (c.wideColumns > 0) {
      EXPECT_EQ(sets.Item("2")->Columns->Count(), c.wideColumns);
      EXPECT_TRUE(run.Host.Asked.empty());
      EXPECT_FALSE(log.Contains("4096"));
    } else {
      ASSERT_EQ(run.Host.Asked.size(), 1u);
      EXPECT_EQ(run.Host.Asked[0].Text, warning);
      EXPECT_EQ(run.Host.Asked[0].Icon, MsgIcon::Exclamation);
      EXPECT_TRUE(log.Contains(warning));
      EXPECT_TRUE(log.Contains("Select list of more than 4096 columns in object [dbo.Wide]."));
    }
  }
}

namespace {

// What a file's analysis told the host, the progress and the run log, in one timeline: each event
// with the number of log lines written before it, then every log line.
class Timeline {
 public:
  // Every progress event and host message or yield is written into one list, each tagged with the
  // number of log lines already recorded. Comparing two runs' lists therefore also checks how
  // events and log lines interleave.
  class Progress : public EventRecorder {
   public:
    explicit Progress(Timeline& timeline) : timeline_(timeline) {}
    void FilePercentage(int32_t percent) override { timeline_.Note("FilePercentage(" + std::to_string(percent) + ")"); }
    void Status(const std::string& text) override { timeline_.Note("Status(" + text + ")"); }
    void CurrentProc(const std::string& name) override { timeline_.Note("CurrentProc(" + name + ")"); }
    void AbortProcessing(bool abort) override { timeline_.Note(abort ? "AbortProcessing(1)" : "AbortProcessing(0)"); }

   private:
    Timeline& timeline_;
  };
  class Host : public ScriptedHost {
   public:
    explicit Host(Timeline& timeline) : timeline_(timeline) {}
    MsgResult Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override {
      timeline_.Note("Message(" + title + ": " + text + ")");
      return ScriptedHost::Message(text, title, buttons, icon);
    }
    // Yield is only noted and does not call ScriptedHost::Yield, so yields appear in the timeline
    // but are not counted.
    void Yield() override { timeline_.Note("Yield"); }

   private:
    Timeline& timeline_;
  };

  // For example, a yield after three log lines is stored as "Yield@3".
  void Note(const std::string& event) { events_.push_back(event + "@" + std::to_string(log_.Count())); }
  std::vector<std::string> Events() const { return events_; }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    // Take hands over the recorded log lines, each written as its text, "@" and its level.
    for (const auto& line : log_.Take()) lines.push_back(line.Text + "@" + std::to_string(line.Level));
    return lines;
  }

 private:
  LogRecording log_;
  std::vector<std::string> events_;
};

struct FileOutcome {
  std::vector<std::string> events, lines;
  std::string catalogue;  // as JSON
};

// Analyses the file at path, read in its turn (ahead: prepared first on a thread of its own).
FileOutcome Analyse(const MemoryScripts& scripts, const std::string& path, bool ahead) {
  Timeline timeline;
  Timeline::Progress progress(timeline);
  Timeline::Host host(timeline);
  host.Answers = {MsgResult::Yes};
  RunOptions options;
  options.IncludeSource = true;
  options.IncludeRaiseErrors = true;
  options.TabSize = 4;
  options.UseExtendedProperties = true;
  options.Objects = ObjectKindSet::All();
  ProjectConfiguration configuration;
  ColourTables colours;
  Catalogue catalogue;
  Analysis analysis(options, configuration, colours, catalogue, host, progress, scripts);
  const SourceFile file{path, "x.sql"};
  if (ahead) {
    std::unique_ptr<PreparedFile> prepared;
    // The lambda captures prepared by reference. The join completes before it is dereferenced, so
    // only PrepareFile runs off the calling thread.
    std::thread helper([&] { prepared = PrepareFile(scripts, options, file); });
    helper.join();
    ProcessFile(analysis, *prepared);
  } else {
    ProcessFile(analysis, file);
  }
  std::ostringstream json;
  WriteCatalogueJson(json, catalogue, true);
  // What each procedure's body refers to, which the JSON leaves out.
  const auto names = [&json](const TextList& list) {
    for (const auto& name : list) json << ' ' << name;
    json << " |";
  };
  for (const auto& p : catalogue.Procs) {
    json << '\n' << p->Name << ":";
    names(p->Reads);
    names(p->Changes);
    names(p->FunctionCalls);
  }
  return {timeline.Events(), timeline.Lines(), json.str()};
}

}  // namespace

TEST(ProcessFile, AFilePreparedAheadIsReportedAndAnalysedAsIfReadInItsTurn) {
  struct Case {
    const char* name;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"procedures in several batches", "/mem/two.sql"},
      {"a script with tabs and a string holding comment marks", "/mem/tabs.sql"},
      {"NUL bytes: reported, then analysed", "/mem/nul.sql"},
      {"a refused script: reported, not read", "/mem/fifo.sql"},
      {"a script that cannot be opened: the user is asked", "/mem/gone.sql"},
      {"an empty script", "/mem/empty.sql"},
      {"two procedures in one batch, a table, an index and descriptions", "/mem/mixed.sql"},
      {"what procedures read, change and call, in every form of their statement", "/mem/refs.sql"},
      {"tags, an OUTPUT parameter and a procedure created in a string", "/mem/inner.sql"},
      {"raised errors, data changes, cursors and return values", "/mem/nature.sql"},
      {"a select list past the column limit: the user is warned", "/mem/wide.sql"},
      {"a statement without a name, whose objects are read after it", "/mem/noname.sql"},
  };
  MemoryScripts scripts;
  scripts.Texts["/mem/two.sql"] =
      "-- header\r\nCREATE PROCEDURE dbo.A AS SELECT 1 AS One\r\nGO\r\nSELECT 2\r\nGO\r\n"
      "CREATE PROCEDURE dbo.B @x int AS UPDATE t SET c = @x\r\nGO\r\n";
  scripts.Texts["/mem/tabs.sql"] =
      "CREATE PROCEDURE dbo.T\r\n\t@p int\r\nAS\r\n\tSELECT '-- not /* a comment' AS s /* it's */\r\nGO\r\n";
  // The size is taken from the array minus its terminating zero, so the embedded NUL byte stays in
  // the script. A std::string built from the pointer alone would stop at the NUL.
  static const char kNul[] = "CREATE PROCEDURE dbo.N AS SELECT 1\0\r\nGO\r\n";
  scripts.Texts["/mem/nul.sql"] = std::string(kNul, sizeof kNul - 1);
  scripts.Texts["/mem/empty.sql"] = "";
  scripts.Texts["/mem/mixed.sql"] =
      "CREATE TABLE dbo.T (id int NOT NULL, -- the key\r\n name varchar(10))\r\nGO\r\n"
      "CREATE INDEX IX_T ON dbo.T (name)\r\nGO\r\n"
      "/* first */ CREATE PROCEDURE dbo.P1 AS SELECT id FROM dbo.T\r\n"
      "-- second\r\nCREATE PROCEDURE dbo.P2 AS DELETE FROM dbo.T\r\nGO\r\n"
      "EXEC sp_addextendedproperty N'MS_Description', N'Every T.', N'SCHEMA', N'dbo', N'TABLE', N'T';\r\n"
      "EXEC sp_addextendedproperty N'MS_Description', N'Lists T.', N'SCHEMA', N'dbo', N'PROCEDURE', N'P1';\r\nGO\r\n";
  scripts.Texts["/mem/refs.sql"] =
      "CREATE OR ALTER PROCEDURE [dbo].[R1] @a int AS SELECT x FROM dbo.S JOIN dbo.U ON 1 = 1; EXEC dbo.R2\r\nGO\r\n"
      "ALTER PROC dbo.R2 AS INSERT INTO dbo.V SELECT * FROM dbo.S\r\nGO\r\n"
      "CREATE FUNCTION dbo.F() RETURNS int AS BEGIN RETURN (SELECT 1 FROM dbo.S) END\r\nGO\r\n"
      "CREATE PROCEDURE dbo.R3(@b int) AS SELECT dbo.F() FROM dbo.W\r\n"
      "CREATE PROCEDURE dbo.R4 AS UPDATE dbo.W SET a = 1; SELECT * FROM dbo.X\r\nGO\r\n";
  // dbo.O has an OUTPUT parameter and no result set; the procedure its string creates is a part of
  // its own, with a result set. Each record reads the tags (the host is yielded to) after the
  // reports of reading its statement.
  scripts.Texts["/mem/inner.sql"] =
      "-- ##PD o the count\r\n-- ##BD Sets o.\r\nCREATE PROCEDURE dbo.O @o int OUTPUT AS SET @o = 1;\r\n"
      "EXEC('CREATE PROCEDURE dbo.Inner AS SELECT 1 AS x')\r\nGO\r\n"
      "CREATE PROCEDURE dbo.After AS SELECT 2 AS y\r\nGO\r\n";
  scripts.Texts["/mem/nature.sql"] =
      "CREATE PROCEDURE dbo.E @id int AS\r\nBEGIN TRAN\r\nDECLARE c CURSOR FOR SELECT a FROM dbo.T\r\n"
      "INSERT INTO #t SELECT a FROM dbo.T\r\nIF @id < 0 RAISERROR(50001, 16, 1)\r\n"
      "IF @id = 0 RETURN 5\r\nCOMMIT\r\nGO\r\n";
  std::string columns;
  for (int i = 0; i < 4097; ++i) columns += (i ? ", c" : "c") + std::to_string(i);
  scripts.Texts["/mem/wide.sql"] =
      "CREATE PROCEDURE dbo.Wide AS\r\nSELECT b FROM u\r\nSELECT " + columns + " FROM w\r\nSELECT c FROM v\r\nGO\r\n";
  scripts.Texts["/mem/noname.sql"] =
      "-- ##AT Reports\r\nCREATE PROCEDURE (@a int) AS SELECT a FROM dbo.T; UPDATE dbo.U SET b = 1\r\nGO\r\n";
  scripts.Problems["/mem/fifo.sql"] = "The file [/mem/fifo.sql] is not a regular file; it is skipped.";
  // Each script is analysed once in its turn and once prepared ahead. The events, log lines and
  // catalogue must match exactly, and the events must be non-empty so that two empty runs cannot
  // pass.
  for (const Case& c : cases) {
    std::cout << "case: " << c.name << "\n";
    SCOPED_TRACE(c.name);
    const LogCapture log;
    const FileOutcome inTurn = Analyse(scripts, c.path, false);
    const FileOutcome ahead = Analyse(scripts, c.path, true);
    EXPECT_FALSE(inTurn.events.empty());
    EXPECT_EQ(ahead.events, inTurn.events);
    EXPECT_EQ(ahead.lines, inTurn.lines);
    EXPECT_EQ(ahead.catalogue, inTurn.catalogue);
  }
}
