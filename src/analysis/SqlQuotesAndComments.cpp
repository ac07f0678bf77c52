/*
 * Answers the quote, parenthesis and comment queries on SQL text with fixed results that do not
 * depend on the text. GetQuotedValue returns its input whole with end position 0, and
 * GetParenValue returns an empty string. Every IsIn... query reports false, IsValidSQL reports
 * true, and GetPatternMatches finds nothing. The single- and double-quote readers pass their mark
 * pair to GetQuotedValue. The overloads without an end position keep it in a local that is then
 * dropped.
 */
#include "analysis/SqlQuotesAndComments.h"

// Placeholder bodies so that the library links while the toolkit is written.
namespace tessary {

std::string GetQuotedValue(std::string_view text, std::string_view, std::string_view, int32_t& endPosition) {
  endPosition = 0;
  return std::string(text);
}
std::string GetSingleQuotedValue(std::string_view text, int32_t& endPosition) {
  return GetQuotedValue(text, "'", "'", endPosition);
}
std::string GetSingleQuotedValue(std::string_view text) {
  int32_t e = 0;
  return GetSingleQuotedValue(text, e);
}
std::string GetDoubleQuotedValue(std::string_view text, int32_t& endPosition) {
  return GetQuotedValue(text, "\"", "\"", endPosition);
}
std::string GetDoubleQuotedValue(std::string_view text) {
  int32_t e = 0;
  return GetDoubleQuotedValue(text, e);
}
std::string GetParenValue(std::string_view, bool, int32_t& endPosition) {
  endPosition = 0;
  return {};
}
std::string GetParenValue(std::string_view text, bool includeParens) {
  int32_t e = 0;
  return GetParenValue(text, includeParens, e);
}
bool IsInString(std::string_view) { return false; }
bool IsInSingleLineComment(std::string_view) { return false; }
bool IsInMarkedComment(std::string_view, int32_t) { return false; }
bool IsValidSQL(std::string_view, int32_t, int32_t, bool, bool) { return true; }
std::vector<RegexMatch> GetPatternMatches(std::string_view, std::string_view) { return {}; }

struct SqlTextIndex::Facts {};
// Only the length is kept, narrowed to 32 bits; Facts holds nothing, so every member below answers
// the same for any position.
SqlTextIndex::SqlTextIndex(std::string_view text) : length_(static_cast<int32_t>(text.size())) {}
bool SqlTextIndex::IsInStringLeft(int32_t) const { return false; }
bool SqlTextIndex::IsInStringMid(int32_t, int32_t) const { return false; }
bool SqlTextIndex::IsInSingleLineCommentLeft(int32_t) const { return false; }
bool SqlTextIndex::IsInSingleLineCommentMid(int32_t, int32_t) const { return false; }
bool SqlTextIndex::IsInMarkedComment(int32_t) const { return false; }
bool SqlTextIndex::IsValidSQL(int32_t, int32_t, bool, bool) const { return true; }

}  // namespace tessary
