/*
 * A RunObserver that shows a run on stderr. Each event stores its text or percent; when stderr is
 * a terminal and --quiet is off, Redraw rewrites one line in place, while otherwise each new
 * header is printed as a line of its own. Redraw writes only when the line has changed, and Finish
 * ends a drawn line so that later output starts fresh.
 */
#include "cli/ConsoleProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/Utf8.h"

namespace tessary::cli {

namespace {
constexpr int kBarWidth = 24;

// A procedure name in brackets can hold any character: the control characters (C0, DEL, and C1
// as UTF-8 pairs) show as '?' so that a script cannot move the cursor or program the terminal.
std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += byte < 0x20 || byte == 0x7F ? '?' : text[i];
    }
  }
  return out;
}
}  // namespace

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int TerminalWidth() {
  winsize size{};
  // A failed ioctl or a width of 0 columns gives 80.
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

ConsoleProgress::ConsoleProgress(std::ostream& err, bool terminal, bool quiet, int width)
    : err_(err), terminal_(terminal), quiet_(quiet), width_(std::max(width, kBarWidth + 20)) {}

ConsoleProgress::~ConsoleProgress() { Finish(); }

void ConsoleProgress::Header(const std::string& text) {
  // A repeated header is ignored; a new one clears the activity so that the line shows the header
  // until the next activity.
  if (text.empty() || text == header_) return;
  header_ = text;
  activity_.clear();
  if (quiet_) return;
  if (terminal_) {
    Redraw();
  } else {
    err_ << text << "\n";
  }
}

void ConsoleProgress::Activity(const std::string& text) {
  activity_ = text;
  if (terminal_ && !quiet_) Redraw();
}

void ConsoleProgress::OverallProgress(int32_t percent) {
  percent_ = std::clamp(percent, 0, 100);
  if (terminal_ && !quiet_) Redraw();
}

void ConsoleProgress::Redraw() {
  // The bar fills in proportion: 50 percent gives 12 '#' and 12 '.' of the 24 places.
  const int filled = percent_ * kBarWidth / 100;
  std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " + std::to_string(percent_) +
                     "% " + Printable(activity_.empty() ? header_ : activity_);
  // Cut to width - 1 code points, such as 79 on an 80-column terminal, so the cursor does not wrap
  // to a new line.
  line = utf8::CutCodePoints(line, width_ - 1);
  if (line == drawn_) return;
  drawn_ = line;
  // "\r" returns to the first column and "\033[K" erases what the old line left past the new one.
  err_ << "\r\033[K" << line << std::flush;
}

void ConsoleProgress::Finish() {
  // Nothing drawn (no terminal, or --quiet) means no newline; clearing drawn_ makes the
  // destructor's second call do nothing.
  if (drawn_.empty()) return;
  err_ << "\n" << std::flush;
  drawn_.clear();
}

}  // namespace tessary::cli
