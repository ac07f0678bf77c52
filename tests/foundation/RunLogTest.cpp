/*
 * Tests the run log. Each line is a month/day/year stamp, a comma, a space, the text and CRLF, and
 * a line is written only when its level passes the mask. Past about 4096000 bytes the file is
 * pruned or turned over to a .1 copy, and every line goes to whatever file the path names at that
 * moment. It also covers errors raised and rethrown with call-chain prefixes, each level logging a
 * line, and recordings that keep the lines written while they live so they can be written again
 * later. The fixture gives each test its own log file at level 0 and resets the level afterwards,
 * because the level is process-wide.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "support/TestSupport.h"

using namespace tessary;

namespace {

// Each test writes to its own log file at the given level mask.
class RunLog : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_ / "Tessary.log").string();
    SetLogFilePath(path_);
    SetErrorLevel(0);
  }
  void TearDown() override { SetErrorLevel(0); }
  std::vector<std::string> Lines() const { return LinesOf(path_); }
  static std::vector<std::string> LinesOf(const std::string& path) {
    // Splitting on CRLF leaves an empty piece after the last line's CRLF, and that piece is
    // dropped.
    auto lines = vb::Split(test::ReadFile(path), "\r\n");
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // The messages of a log file's lines (none when there is no file).
  static std::vector<std::string> MessagesOf(const std::string& path) {
    std::vector<std::string> messages;
    if (std::filesystem::exists(path))
      for (const auto& line : LinesOf(path)) messages.push_back(Message(line));
    return messages;
  }
  // The text after the timestamp; fails when the stamp or its separator is malformed.
  static std::string Message(const std::string& line) {
    // The stamp is 17 characters, followed by a comma and a space, so the message starts at index
    // 19; the regex is static so it is compiled once.
    static const std::regex stamp(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d, )");
    EXPECT_TRUE(std::regex_search(line, stamp)) << line;
    return line.substr(19);
  }
  test::TempDir dir_;
  std::string path_;
};

}  // namespace

TEST_F(RunLog, LineIsTimestampCommaSpaceTextCrLf) {
  // A stamp is taken both before and after the write, so the test still passes when the clock's
  // second changes during it.
  const std::string before = LogTimestamp();
  WriteLog("Processing started on project [Sales].", 0);
  const std::string after = LogTimestamp();
  const std::string content = test::ReadFile(path_);
  EXPECT_TRUE(content == before + ", Processing started on project [Sales].\r\n" ||
              content == after + ", Processing started on project [Sales].\r\n")
      << content;
}

TEST_F(RunLog, TimestampIsMonthDayTwoDigitYearAnd24HourTime) {
  const std::string s = LogTimestamp();
  // The stamp reads MM/DD/YY HH:MM:SS, 17 characters with separators at indexes 2, 5, 8, 11 and
  // 14.
  ASSERT_EQ(s.size(), 17u);
  const int month = std::stoi(s.substr(0, 2)), day = std::stoi(s.substr(3, 2)), hour = std::stoi(s.substr(9, 2));
  EXPECT_TRUE(month >= 1 && month <= 12) << s;
  EXPECT_TRUE(day >= 1 && day <= 31) << s;
  EXPECT_TRUE(hour >= 0 && hour <= 23) << s;
  EXPECT_EQ(s[2], '/');
  EXPECT_EQ(s[5], '/');
  EXPECT_EQ(s[8], ' ');
  EXPECT_EQ(s[11], ':');
  EXPECT_EQ(s[14], ':');
}

TEST_F(RunLog, LevelMustPassTheMask) {
  struct Case {
    int32_t mask, level;
    bool written;
  };
  // Level 0 is always written; any other level is written only when all its bits are in the mask.
  // Example: 823 is 512+256+32+16+4+2+1, so 4 passes and 8 does not, and level 3 fails mask 1
  // because bit 2 is missing. A mask of -1 lets every level through.
  const std::vector<Case> cases = {
      {0, 0, true},    {0, 1, false},  {3, 1, true},     {3, 2, true},     {3, 4, false},
      {3, 3, true},    {1, 3, false},  {823, 512, true}, {823, 256, true}, {823, 32, true},
      {823, 16, true}, {823, 4, true}, {823, 8, false},  {-1, 1024, true}, {512, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask) + " level " + std::to_string(c.level));
    SetErrorLevel(c.mask);
    const size_t before = Lines().size();
    WriteLog("line", c.level);
    EXPECT_EQ(Lines().size(), before + (c.written ? 1 : 0));
  }
}

TEST_F(RunLog, LogErrorHasTwoSpacesAfterTheComma) {
  LogError(5, "Attributes", "D");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // LogError's message begins with a space, so two spaces follow the stamp's comma.
  EXPECT_EQ(Message(lines[0]), " Error #5, D, Source = Attributes");
  EXPECT_EQ(lines[0].substr(17, 3), ",  ");
}

TEST_F(RunLog, PrunesOnlyAboveTheLimitAtTheFirstWrite) {
  struct Case {
    size_t size;
    bool pruned;
  };
  // 4096001 bytes is over the limit and 4000000 is under. The size is looked at when the first
  // line after SetLogFilePath is written, which is why the path is set again for each case.
  for (const auto& c : std::vector<Case>{{4096001, true}, {4000000, false}}) {
    SCOPED_TRACE(c.size);
    test::WriteFile(path_, std::string(c.size, 'x'));
    SetLogFilePath(path_);
    WriteLog("message", 0);
    WriteLog("second", 0);
    const std::string content = test::ReadFile(path_);
    if (c.pruned) {
      const auto lines = Lines();
      ASSERT_EQ(lines.size(), 3u);
      // Pruning moves the old file to path.1 and opens the new file with a line naming that copy,
      // ahead of the first message.
      EXPECT_EQ(Message(lines[0]), "Log file pruned; the lines before are in [" + path_ + ".1].");
      EXPECT_EQ(Message(lines[1]), "message");
      EXPECT_EQ(test::ReadFile(path_ + ".1"), std::string(c.size, 'x'));
    } else {
      EXPECT_EQ(content.substr(0, c.size), std::string(c.size, 'x'));
      EXPECT_NE(content.find(", message\r\n"), std::string::npos);
    }
  }
}

// The limit holds during a run too: the log turns over, keeping the previous file, and a long
// message is cut.
TEST_F(RunLog, TurnsOverDuringARunAndCutsLongMessages) {
  SetLogFilePath(path_);
  const std::string quote(100000, 'q');
  // Each 100000-character message is cut to 2000 characters plus the note, so a line is 19 + 2000
  // + 32 + 2 = 2053 bytes. That fits the 2100-byte allowance for one line past the limit, and 2500
  // such lines pass the limit during the run.
  for (int i = 0; i < 2500; ++i) WriteLog(quote, 0);
  const std::string current = test::ReadFile(path_), previous = test::ReadFile(path_ + ".1");
  EXPECT_LE(current.size(), 4096000u + 2100u);
  EXPECT_LE(previous.size(), 4096000u + 2100u);
  EXPECT_NE(current.find("Log file pruned;"), std::string::npos);
  EXPECT_NE(current.find(" ... [98000 characters left out]\r\n"), std::string::npos);
}

TEST_F(RunLog, OnlyTheFirstWriteTestsTheSize) {
  WriteLog("first", 0);
  // The file is made oversized after the first write, yet the next write appends instead of
  // pruning, because the size was tested only once.
  test::WriteFile(path_, std::string(4096001, 'x'));
  WriteLog("later", 0);
  EXPECT_GT(test::ReadFile(path_).size(), 4096001u);
}

// The log is written where its path names now: a file removed, turned over or replaced by another
// process, or another path set, between two lines.
TEST_F(RunLog, EachLineGoesToTheFileAtThePathNow) {
  const std::string turnedOver = path_ + ".1", other = (dir_ / "Other.log").string();
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> atPath, turnedOver, other;  // the messages each file holds after
  };
  const std::vector<Case> cases = {
      {"removed", [&] { std::filesystem::remove(path_); }, {"second"}, {}, {}},
      {"turned over by another process",
       [&] { std::filesystem::rename(path_, turnedOver); },
       {"second"},
       {"first"},
       {}},
      {"replaced by another process",
       [&] {
         // Another writer puts a full stamped line in a new file and renames it over the log path,
         // so the log's next line must follow that line in the new file.
         test::WriteFile(other, LogTimestamp() + ", written elsewhere\r\n");
         std::filesystem::rename(other, path_);
       },
       {"written elsewhere", "second"},
       {},
       {}},
      {"another path set", [&] { SetLogFilePath(other); }, {"first"}, {}, {"second"}},
      {"nothing changed", [] {}, {"first", "second"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with none of the three files present.
    for (const auto& file : {path_, turnedOver, other}) std::filesystem::remove(file);
    SetLogFilePath(path_);
    // LogAlways is used so the lines pass whatever mask is in force.
    WriteLog("first", LogAlways);
    c.change();
    WriteLog("second", LogAlways);
    EXPECT_EQ(MessagesOf(path_), c.atPath);
    EXPECT_EQ(MessagesOf(turnedOver), c.turnedOver);
    EXPECT_EQ(MessagesOf(other), c.other);
  }
}

// The programs the run starts (the help compiler, dot) do not inherit the open log.
TEST_F(RunLog, AChildProcessDoesNotHoldTheLog) {
  WriteLog("kept open", LogAlways);
  // Every entry under /proc/self/fd links to an open file. read_symlink with an error code gives
  // an empty name instead of throwing when an entry vanishes or cannot be read.
  const auto openFiles = [](const std::string& listing) {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(listing)) {
      std::error_code ec;
      names += std::filesystem::read_symlink(entry.path(), ec).string() + "\n";
    }
    return names;
  };
  ASSERT_NE(openFiles("/proc/self/fd").find(path_ + "\n"), std::string::npos) << "the log is open here";
  // The child shell's /proc/self is its own process, so this lists only the descriptors the child
  // inherited, and the log's path must not be among them.
  FILE* child = ::popen("ls -l /proc/self/fd/", "r");
  ASSERT_NE(child, nullptr);
  std::string listing;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, child)) > 0;) listing.append(buffer, got);
  ::pclose(child);
  EXPECT_NE(listing.find("/proc/"), std::string::npos) << listing;  // the child listed its own files
  EXPECT_EQ(listing.find(path_), std::string::npos) << listing;
}

// Without a path of its own the log is the program's, in the user's state folder, which the first
// line creates.
TEST_F(RunLog, DefaultLogIsInTheStateFolderWhichTheFirstLineCreates) {
  test::ScopedEnvironment env;
  // XDG_STATE_HOME names the state folder, and an empty path selects the default log, named after
  // the running test program.
  env.Set("XDG_STATE_HOME", (dir_ / "state").string());
  SetLogFilePath("");
  const std::string expected = (dir_ / "state" / "tessary" / "tests_foundation.log").string();
  EXPECT_EQ(LogFilePath(), expected);
  WriteLog("first line", 0);
  EXPECT_NE(test::ReadFile(expected).find(", first line\r\n"), std::string::npos);
  // The fixture's file is set again before the scoped environment puts XDG_STATE_HOME back.
  SetLogFilePath(path_);
}

TEST_F(RunLog, UnwritableLogLosesLinesSilently) {
  test::WriteFile(dir_ / "a-file", "");
  // The log's parent is a plain file, so the log cannot be opened. Writing and logging still throw
  // nothing, while RaiseError still throws.
  SetLogFilePath((dir_ / "a-file" / "x.log").string());
  EXPECT_NO_THROW(WriteLog("lost", 0));
  EXPECT_NO_THROW(LogError(1, "s", "d"));
  EXPECT_THROW(RaiseError(7, "s", "d"), TessaryError);
}

namespace {

void Innermost() { RaiseError(9, "Inner", "first description"); }

void Middle() {
  try {
    Innermost();
  } catch (...) {
    // RethrowWithPrefix rethrows the current error with the prefix put before its description; the
    // test below expects each rethrow to log a line too.
    RethrowWithPrefix("HTMLGenerator::WriteHHCSection::");
  }
}

void Outer() {
  try {
    Middle();
  } catch (...) {
    // The second argument is appended after the description, after the prefix is put in front.
    RethrowWithPrefix("HTMLGenerator::WriteHHC::", " Line: 3");
  }
}

}  // namespace

// Three lines are logged, one where the error is raised and one at each rethrow, each with the
// longer description; the number and source stay as raised.
TEST_F(RunLog, FailureThreeLevelsDeepWritesThreeLongerLines) {
  try {
    Outer();
    FAIL() << "nothing raised";
  } catch (const TessaryError& e) {
    EXPECT_EQ(e.Number, 9);
    EXPECT_EQ(e.Source, "Inner");
    EXPECT_EQ(e.Description, "HTMLGenerator::WriteHHC::HTMLGenerator::WriteHHCSection::first description Line: 3");
  }
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Message(lines[0]), " Error #9, first description, Source = Inner");
  EXPECT_EQ(Message(lines[1]), " Error #9, HTMLGenerator::WriteHHCSection::first description, Source = Inner");
  EXPECT_EQ(Message(lines[2]),
            " Error #9, HTMLGenerator::WriteHHC::HTMLGenerator::WriteHHCSection::first description Line: 3, "
            "Source = Inner");
}

TEST_F(RunLog, CurrentErrorWrapsForeignExceptions) {
  try {
    throw std::runtime_error("boom");
  } catch (...) {
    // A foreign exception becomes ErrInvalidArgument carrying its what() text.
    const TessaryError e = CurrentError();
    EXPECT_EQ(e.Number, ErrInvalidArgument);
    EXPECT_EQ(e.Description, "boom");
  }
}

TEST(ErrorText, WithoutCallChainKeepsWhatWentWrong) {
  struct Case {
    const char* name;
    const char* description;
    const char* expected;
  };
  // The leading run of name:: pieces is dropped. A description that does not begin with such a
  // chain keeps its later colons, and a chain alone leaves empty text.
  const Case cases[] = {
      {"chain", "HTMLGenerator::WriteHHC::Unable to create the file [/o/a.hhc]: Permission denied",
       "Unable to create the file [/o/a.hhc]: Permission denied"},
      {"no chain", "Path not found", "Path not found"},
      {"colons later", "Bad name a::b in [x]", "Bad name a::b in [x]"},
      {"chain only", "Wizard::Form_Load::", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutCallChain(c.description), c.expected) << c.name;
}

// A recording gets the lines written while it lives, those the level lets through, nested ones
// too; written again, they follow in the same order.
TEST_F(RunLog, RecordingKeepsTheWrittenLinesToWriteThemAgain) {
  // LogProcedures lets level 4 through, as the recorded "second@4" shows, while LogColumns does
  // not pass; a nested line reaches both recordings.
  SetErrorLevel(LogProcedures);
  std::vector<LogRecording::Line> outer, inner;
  {
    LogRecording recording;
    WriteLog("first", LogAlways);
    WriteLog("not let through", LogColumns);
    {
      LogRecording nested;
      WriteLog("second", LogProcedures);
      inner = nested.Take();
    }
    WriteLog("third", LogAlways);
    outer = recording.Take();
  }
  WriteLog("after", LogAlways);
  const auto texts = [](const std::vector<LogRecording::Line>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.Text + "@" + std::to_string(line.Level));
    return out;
  };
  EXPECT_EQ(texts(outer), (std::vector<std::string>{"first@0", "second@4", "third@0"}));
  EXPECT_EQ(texts(inner), (std::vector<std::string>{"second@4"}));

  // The replay appends the recorded lines after "after", in the order they were first written.
  WriteLogAgain(outer);
  std::vector<std::string> messages;
  for (const auto& line : Lines()) messages.push_back(Message(line));
  EXPECT_EQ(messages, (std::vector<std::string>{"first", "second", "third", "after", "first", "second", "third"}));
}

// A line written many times in a row (a script of many openers without a closing mark writes
// one for each) is held once with its count, and written again as many times, with the reports
// made between the repeats in their places.
TEST_F(RunLog, ARecordingHoldsARepeatedLineOnceAndWritesItAgainAsOften) {
  SetErrorLevel(LogAlways);
  std::vector<LogRecording::Line> lines;
  std::vector<size_t> reportsAt;
  {
    // Hold keeps the lines out of the log. Count counts each repeat, so it reaches 1 + 5 + 1 = 7
    // while only three lines are stored.
    LogRecording recording(LogRecording::Mode::Hold);
    WriteLog("first", LogAlways);
    for (int i = 0; i < 5; ++i) {
      WriteLog("again", LogAlways);
      // Count is 4 here, "first" plus three repeats, so the report belongs after the fourth line
      // written again.
      if (i == 2) reportsAt.push_back(recording.Count());  // after the third repeat
    }
    WriteLog("last", LogAlways);
    EXPECT_EQ(recording.Count(), 7u);
    lines = recording.Take();
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].Repeats, 5u);
  // The callback runs when the replay reaches each recorded count, so "report" falls between the
  // third and fourth "again".
  WriteLogAgain(lines, reportsAt, [](size_t) { WriteLog("report", LogAlways); });
  std::vector<std::string> messages;
  for (const auto& line : Lines()) messages.push_back(Message(line));
  EXPECT_EQ(messages, (std::vector<std::string>{"first", "again", "again", "again", "report", "again", "again",
                                                 "last"}));
}

TEST_F(RunLog, AHoldingRecordingKeepsItsLinesOutOfTheLogUntilTheyAreWrittenAgain) {
  SetErrorLevel(LogProcedures);
  struct Case {
    const char* name;
    bool holdOutside;  // the outer recording holds, else the inner one does
    std::vector<std::string> written;       // what reaches the log while the recordings live
    std::vector<std::string> outerLines;    // what the outer recording keeps
  };
  const std::vector<Case> cases = {
      {"held inside a writing recording", false, {"before", "after"}, {"before", "held", "after"}},
      {"a writing recording inside a holding one", true, {}, {"before", "held", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path_);
    std::vector<LogRecording::Line> outerLines, innerLines;
    {
      // Each case swaps which recording holds. A holding inner recording keeps its line out of the
      // log while the writing outer one still records it; inside a holding outer one, nothing
      // reaches the log at all.
      LogRecording outer(c.holdOutside ? LogRecording::Mode::Hold : LogRecording::Mode::Write);
      WriteLog("before", LogAlways);
      {
        LogRecording inner(c.holdOutside ? LogRecording::Mode::Write : LogRecording::Mode::Hold);
        WriteLog("held", LogProcedures);
        WriteLog("not let through", LogColumns);
        // The LogColumns line does not pass the LogProcedures level, so only "held" is counted.
        EXPECT_EQ(inner.Count(), 1u);
        innerLines = inner.Take();
      }
      WriteLog("after", LogAlways);
      outerLines = outer.Take();
    }
    std::vector<std::string> written, kept;
    for (const auto& line : Lines()) written.push_back(Message(line));
    for (const auto& line : outerLines) kept.push_back(line.Text);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(kept, c.outerLines);
    ASSERT_EQ(innerLines.size(), 1u);
    EXPECT_EQ(innerLines[0].Text, "held");

    WriteLogAgain(outerLines);
    written.clear();
    for (const auto& line : Lines()) written.push_back(Message(line));
    std::vector<std::string> expected = c.written;
    expected.insert(expected.end(), c.outerLines.begin(), c.outerLines.end());
    EXPECT_EQ(written, expected) << "written again, the lines reach the log";
  }
}

TEST_F(RunLog, AHoldingRecordingHoldsOnlyTheLinesOfItsOwnThread) {
  SetErrorLevel(LogAlways);
  // The hold covers the thread that made the recording: the other thread's line reaches the file,
  // and this thread's line is held.
  LogRecording held(LogRecording::Mode::Hold);
  std::thread other([] { WriteLog("from the other thread", LogAlways); });
  other.join();
  WriteLog("from this thread", LogAlways);
  std::vector<std::string> written;
  for (const auto& line : Lines()) written.push_back(Message(line));
  EXPECT_EQ(written, (std::vector<std::string>{"from the other thread"}));
  EXPECT_EQ(held.Count(), 1u);
}
