/*
 * Implements the command-line UserInterface: dialogs are printed to the error stream and answered
 * from the stop-on-error setting, and a SIGINT handler sets a flag that Yield polls between files.
 * The handler only records the interrupt and restores the default action, so a second Ctrl-C ends
 * the process. Yield reports the first interrupt once and asks the registered onInterrupt callback
 * whether the run can still stop. Message counts problems even with --quiet, so Problems stays
 * accurate.
 */
#include "cli/CliHost.h"

#include <csignal>

#include "foundation/VbText.h"

namespace tessary::cli {

namespace {

// Volatile sig_atomic_t so that the write from the signal handler is well defined and Yield's read
// is not optimised away.
volatile std::sig_atomic_t g_interruptPending = 0;

extern "C" void OnSigInt(int) {
  g_interruptPending = 1;
  // Restoring the default action means the next SIGINT is not caught and ends the program at once.
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace

void CatchInterrupt() { std::signal(SIGINT, OnSigInt); }

void CliHost::Yield() {
  // The flag stays set after the first interrupt, so interrupted_ keeps the notice and the
  // callback to a single time.
  if (!g_interruptPending || interrupted_) return;
  interrupted_ = true;
  // With no handler registered, stopping is false and the message says the output goes on.
  const bool stopping = onInterrupt_ && onInterrupt_();
  err_ << (stopping ? "\ntessary: interrupted; stopping after the current file"
                    : "\ntessary: interrupted while the output is written; it goes on")
       << " (Ctrl-C again stops at once)\n";
}

const char* ButtonName(MsgResult result) {
  switch (result) {
    case MsgResult::OK:
      return "OK";
    case MsgResult::Cancel:
      return "Cancel";
    case MsgResult::Yes:
      return "Yes";
    case MsgResult::No:
      return "No";
    case MsgResult::Retry:
      return "Retry";
    case MsgResult::Abort:
      return "Abort";
    case MsgResult::Ignore:
      return "Ignore";
  }
  return "";
}

CliHost::CliHost(std::ostream& err, bool stopOnError, bool quiet)
    : err_(err), stopOnError_(stopOnError), quiet_(quiet) {}

MsgResult CliHost::Answer(MsgButtons buttons) const {
  switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      // Yes means go on; with --stop-on-error the answer is No, so the run stops at that file or
      // batch.
      return stopOnError_ ? MsgResult::No : MsgResult::Yes;
    case MsgButtons::RetryCancel:
      return MsgResult::Cancel;
    case MsgButtons::AbortRetryIgnore:
      return MsgResult::Abort;
    case MsgButtons::OK:
    case MsgButtons::OKCancel:
      break;
  }
  return MsgResult::OK;
}

namespace {

// A dialog's title as a command-line user reads it: a failure inside the run is an error in their
// input or their files, not an "internal exception" of the program.
std::string ConsoleTitle(const std::string& title) {
  return title.find("Internal Exception") != std::string::npos ? "error" : title;
}

}  // namespace

MsgResult CliHost::Message(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  const MsgResult answer = Answer(buttons);
  const bool question = buttons != MsgButtons::OK && buttons != MsgButtons::OKCancel;
  const bool problem = question || icon == MsgIcon::Critical || icon == MsgIcon::Exclamation;
  if (problem) ++problems_;
  // --quiet hides only plain notices; questions and critical or exclamation messages are still
  // printed, and were counted above.
  if (quiet_ && !problem) return answer;
  err_ << "\ntessary: " << ConsoleTitle(title) << "\n";
  // CRLF becomes LF first so that no line keeps a trailing carriage return after splitting on LF.
  for (const auto& line : vb::Split(vb::Replace(text, "\r\n", "\n"), "\n")) err_ << "  " << line << "\n";
  if (question) err_ << "  -> " << ButtonName(answer) << "\n";
  err_.flush();
  return answer;
}

}  // namespace tessary::cli
