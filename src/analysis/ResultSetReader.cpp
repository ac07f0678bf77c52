/*
 * Holds the parts of the reader that both halves share: the nesting count, wrappers that pass the
 * object name to the expression toolkit, and the rstext helpers. Enter raises depth_ until
 * kMaxNesting is reached, and the Leaving guard in Nested lowers it again however the body ends.
 * The text helpers work on views and trim blanks only.
 */
#include "analysis/ResultSetReader.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

FreshAliasLists::FreshAliasLists(bool caseSensitive) {
  Primary.SetCaseSensitive(caseSensitive);
  Secondary.SetCaseSensitive(caseSensitive);
  Rowsets.SetCaseSensitive(caseSensitive);
}

ResultSetReader::ResultSetReader(std::string objectName, std::string_view root, std::function<void()> yield)
    : object_(std::move(objectName)), root_(root), yield_(std::move(yield)) {}

bool ResultSetReader::Enter() {
  // At depth 100 Enter refuses, and depthLogged_ both makes NestingExceeded true and limits the
  // log to one line per reader.
  if (depth_ >= kMaxNesting) {
    if (!depthLogged_)
      WriteLog("Sub-queries or parentheses nested deeper than " + std::to_string(kMaxNesting) + " levels in object [" +
                   object_ + "].  The deeper levels are not read.",
               LogAlways);
    depthLogged_ = true;
    return false;
  }
  ++depth_;
  return true;
}

std::string ResultSetReader::Expression(std::string_view text) const { return GetExpression(text, object_, false); }
std::string ResultSetReader::StartPhrase(std::string_view text) const { return GetStartPhrase(text, object_); }
std::string ResultSetReader::SoloWordLower(std::string_view text) const { return GetSoloWord(text, true, object_); }
std::string ResultSetReader::FormattedIdentifier(std::string_view text) const {
  return GetFormattedIdentifer(text, object_);
}

namespace rstext {

// Only spaces are trimmed; an all-blank view gives an empty one.
std::string_view TrimView(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Guards n past the end, where substr would throw; there the result is empty.
std::string_view After(std::string_view s, size_t n) { return n >= s.size() ? std::string_view() : s.substr(n); }

// substr clamps, so a shorter s compares unequal instead of failing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string Lower(std::string_view s) { return vb::LCase(s); }

std::string HeadLower(std::string_view s, size_t n) { return vb::LCase(TrimView(s.substr(0, n))); }

std::string Excerpt(std::string_view s) {
  constexpr size_t kShown = 200;
  if (s.size() <= kShown) return std::string(s);
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 sequences whole
  return std::string(s.substr(0, cut)) + "...";
}

// True only when every bit of level is set in ErrorLevel(): level 6 needs both 2 and 4.
bool LevelOn(int32_t level) { return (level & ErrorLevel()) == level; }

void Warn(const ResultSet& rs, const std::string& line) {
  if (!rs.SilentMode) WriteLog(line, LogAlways);
}

}  // namespace rstext

}  // namespace tessary::analysis
