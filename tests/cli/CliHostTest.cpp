/*
 * Tests CliHost, which answers the program's message boxes on a terminal. It writes each message
 * to an error stream and picks the answer from its options rather than asking a user. The answer
 * depends on the buttons and the stop-on-error flag, and quiet mode drops plain notices but still
 * prints and counts problems. A Ctrl-C caught by CatchInterrupt asks the run, once, to stop at its
 * next Yield.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "cli/CliHost.h"

using namespace tessary;
using namespace tessary::cli;

TEST(CliHostAnswers, AnswersFollowTheOptions) {
  struct Case {
    MsgButtons buttons;
    bool stopOnError;
    MsgResult answer;
  };
  // YesNo answers Yes to go on, or No under stop on error. AbortRetryIgnore gives Abort,
  // RetryCancel gives Cancel, and the OK buttons give OK whatever the flag.
  const std::vector<Case> cases = {
      {MsgButtons::YesNo, false, MsgResult::Yes},
      {MsgButtons::YesNo, true, MsgResult::No},
      {MsgButtons::AbortRetryIgnore, false, MsgResult::Abort},
      {MsgButtons::RetryCancel, false, MsgResult::Cancel},
      {MsgButtons::OK, true, MsgResult::OK},
      {MsgButtons::OKCancel, false, MsgResult::OK},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    CliHost host(err, c.stopOnError, false);
    SCOPED_TRACE(::testing::Message() << "buttons " << static_cast<int>(c.buttons)
                                      << (c.stopOnError ? ", stop on error" : ""));
    EXPECT_EQ(host.Message("line one\r\nline two", "Title", c.buttons, MsgIcon::None), c.answer);
    // The text is split at its CRLF line breaks, and each line is indented by two spaces under
    // "tessary: " and the title.
    EXPECT_NE(err.str().find("tessary: Title\n  line one\n  line two\n"), std::string::npos) << err.str();
  }
}

TEST(CliHostAnswers, QuietKeepsOnlyProblems) {
  std::ostringstream err;
  CliHost host(err, false, true);
  host.Message("notice", "Tessary", MsgButtons::OK, MsgIcon::Information);
  EXPECT_TRUE(err.str().empty());
  host.Message("Tessary encountered an error processing file [a.sql].", "Tessary Internal Exception", MsgButtons::YesNo,
               MsgIcon::None);
  // Although quiet, the error prompt is still printed with its chosen answer and counted as one
  // problem.
  EXPECT_NE(err.str().find("-> Yes"), std::string::npos);
  EXPECT_EQ(host.Problems(), 1);
}

// The process-wide Ctrl-C state is set once here; no other test of this program yields a CliHost.
TEST(CliHostAnswers, FirstInterruptAsksTheRunToStop) {
  std::ostringstream err;
  CliHost host(err, false, true);
  int asked = 0;
  // The callback returns true only on its first call. Even with two Yields after the signal, it
  // must be asked exactly once.
  host.OnInterrupt([&] { return ++asked == 1; });
  host.Yield();
  // Before any signal, Yield must not report an interruption.
  EXPECT_FALSE(host.Interrupted());
  CatchInterrupt();
  std::raise(SIGINT);
  host.Yield();
  host.Yield();
  EXPECT_TRUE(host.Interrupted());
  EXPECT_EQ(asked, 1);
  EXPECT_NE(err.str().find("stopping after the current file"), std::string::npos);
}
