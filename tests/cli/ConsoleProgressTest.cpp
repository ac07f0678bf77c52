// The progress a run shows on stderr: a bar redrawn in place on a terminal, stage lines
// otherwise, nothing when quiet.
#include "cli/ConsoleProgress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tessary::cli {
namespace {

// A carriage return followed by the ANSI erase-to-end-of-line sequence; every draw on a terminal
// starts with it, so each new bar overwrites the last one.
const std::string kRedraw = "\r\033[K";

// What a run reports to its observer, from the first stage to the end.
void ReportARun(ConsoleProgress& progress) {
  // The calls go in order: a stage, an activity, half done, the stage repeated, an empty stage,
  // the last stage and completion. No Finish is called, so ending the line is left to the
  // destructor.
  progress.Header("Processing files ...");
  progress.Activity("Current procedure: dbo.A");
  progress.OverallProgress(50);
  progress.Header("Processing files ...");  // the same stage again
  progress.Header("");
  progress.Header("Processing has completed.");
  progress.OverallProgress(100);
}

// Without a terminal only the distinct, non-empty stages are written, one per line; activities and
// percentages print nothing.
TEST(ConsoleProgress, OutsideATerminalEachStageIsOneLine) {
  std::ostringstream err;
  {
    // The second argument says whether the stream is a terminal and the third asks for quiet
    // output, as the other tests pass them.
    ConsoleProgress progress(err, false, false);
    // The inner block destroys the progress before the check, so anything written on destruction
    // is in the stream.
    ReportARun(progress);
  }
  EXPECT_EQ(err.str(), "Processing files ...\nProcessing has completed.\n");
}

TEST(ConsoleProgress, QuietShowsNothingAnywhere) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "not a terminal");
    std::ostringstream err;
    {
      ConsoleProgress progress(err, terminal, true);
      ReportARun(progress);
    }
    EXPECT_EQ(err.str(), "");
  }
}

TEST(ConsoleProgress, OnATerminalTheBarIsRedrawnInPlaceAndItsLineEnded) {
  std::ostringstream err;
  {
    ConsoleProgress progress(err, true, false);
    ReportARun(progress);
  }
  // Each draw is the 24-mark bar, the percentage and the text; 50% fills 12 marks. The repeated
  // and empty stages draw nothing, and the final newline comes from destruction.
  EXPECT_EQ(err.str(), kRedraw + "[........................] 0% Processing files ..." +           //
                           kRedraw + "[........................] 0% Current procedure: dbo.A" +   //
                           kRedraw + "[############............] 50% Current procedure: dbo.A" +  //
                           kRedraw + "[############............] 50% Processing has completed." + kRedraw +
                           "[########################] 100% Processing has completed.\n");
}

TEST(ConsoleProgress, AnUnchangedLineIsNotDrawnAgain) {
  std::ostringstream err;
  ConsoleProgress progress(err, true, false);
  progress.Activity("Reading a.sql");
  progress.OverallProgress(1);  // 1% of 24 marks is no mark
  // The same percentage again and the same activity again draw nothing; only the change from 0% to
  // 1% redrew.
  progress.OverallProgress(1);
  progress.Activity("Reading a.sql");
  EXPECT_EQ(err.str(), kRedraw + "[........................] 0% Reading a.sql" + kRedraw +
                           "[........................] 1% Reading a.sql");
}

TEST(ConsoleProgress, PercentagesOutsideTheBarAreClamped) {
  std::ostringstream err;
  ConsoleProgress progress(err, true, false);
  // 250 is drawn as 100% and -7 as 0%; with no text the line ends in the space after the percent
  // sign, and each Finish ends it with a newline.
  progress.OverallProgress(250);
  progress.Finish();
  progress.OverallProgress(-7);
  progress.Finish();
  EXPECT_EQ(err.str(), kRedraw + "[########################] 100% \n" + kRedraw + "[........................] 0% \n");
}

TEST(ConsoleProgress, EmptyActivityShowsTheStageAgain) {
  std::ostringstream err;
  ConsoleProgress progress(err, true, false);
  progress.Header("Writing pages ...");
  progress.Activity("Writing output for procedure: dbo.A");
  progress.Activity("");
  EXPECT_EQ(err.str().substr(err.str().rfind(kRedraw)), kRedraw + "[........................] 0% Writing pages ...");
}

TEST(ConsoleProgress, LongLinesAreCutToTheTerminalWidthWithoutSplittingACharacter) {
  std::ostringstream err;
  // The fourth argument is the width; a line keeps one character fewer, counted in code points, so
  // the two-byte Ü and ü count once each.
  ConsoleProgress progress(err, true, false, 50);
  progress.Activity("dbo.Überprüfung_der_Einträge");
  // 49 code points (53 bytes): the bar, "0% " and the start of the name.
  EXPECT_EQ(err.str(), kRedraw + "[........................] 0% dbo.Überprüfung_der");
}

TEST(ConsoleProgress, ANarrowTerminalStillShowsTheBarAndSomeText) {
  std::ostringstream err;
  // Even at width 10 the line keeps the 30-character bar prefix and 13 characters of text, 43 in
  // all.
  ConsoleProgress progress(err, true, false, 10);
  progress.Activity("Processing Tessary.ini ...");
  EXPECT_EQ(err.str(), kRedraw + "[........................] 0% Processing Te");
}

TEST(ConsoleProgress, ControlCharactersOfANameCannotReachTheTerminal) {
  // A bracketed procedure name may hold any character, an escape sequence or a line break too.
  std::ostringstream err;
  ConsoleProgress progress(err, true, false);
  progress.Activity(
      "Current procedure: [a\033]0;title\007\r\nb\x7F\xC2\x9B"
      "2J]");
  // Each control character becomes one '?': ESC, BEL, CR, LF, DEL and the two-byte C1 character
  // U+009B alike.
  EXPECT_EQ(err.str(), kRedraw + "[........................] 0% Current procedure: [a?]0;title???b??2J]");
}

TEST(ConsoleProgress, FinishEndsTheBarLineOnce) {
  std::ostringstream err;
  ConsoleProgress progress(err, true, false);
  progress.Finish();  // nothing drawn, nothing to end
  EXPECT_EQ(err.str(), "");
  progress.OverallProgress(25);
  progress.Finish();
  progress.Finish();
  EXPECT_EQ(err.str(), kRedraw + "[######..................] 25% \n");
}

}  // namespace
}  // namespace tessary::cli
