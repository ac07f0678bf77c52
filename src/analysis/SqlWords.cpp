/*
 * Answers the word, phrase and identifier readers on SQL text with fixed results. The phrase,
 * word, identifier, alias and query readers return empty strings. GetTriplet and GetIdentifer
 * clear their out parameters. IsEncrypted and IsCommand report false, and GetCleanedObjectName
 * leaves its name as it was.
 */
#include "analysis/SqlWords.h"

#include "foundation/VbText.h"

// Placeholder bodies so that the library links while the toolkit is written.
namespace tessary {

std::string GetStartPhrase(std::string_view, std::string_view) { return {}; }
std::string GetSoloWord(std::string_view, bool, std::string_view) { return {}; }
std::string GetEndPhrase(std::string_view, std::string_view) { return {}; }
void GetTriplet(std::string_view, std::string_view, std::string& database, std::string& owner, std::string& name) {
  database.clear();
  owner.clear();
  name.clear();
}
std::string GetIdentifer(std::string_view, std::string_view, std::string& formatted) {
  formatted.clear();
  return {};
}
std::string GetFormattedIdentifer(std::string_view, std::string_view) { return {}; }
void GetCleanedObjectName(std::string&) {}
std::string GetObjectExpressionQuery(std::string_view) { return {}; }
bool IsEncrypted(std::string_view, std::string_view) { return false; }
bool IsCommand(std::string_view) { return false; }
std::string GetAlias(std::string_view, std::string_view) { return {}; }
// StripDelimiters leaves the text unchanged and reports zero removed; the three-argument overload
// discards that count.
void StripDelimiters(std::string&, bool, bool, int32_t& removedCount) { removedCount = 0; }
void StripDelimiters(std::string& text, bool stripAt, bool stripSemicolon) {
  int32_t n = 0;
  StripDelimiters(text, stripAt, stripSemicolon, n);
}
// Compares without regard to case, through vb::EqualsNoCase, so "Id" and "ID" are the same.
bool SameText(std::string_view a, std::string_view b) { return vb::EqualsNoCase(a, b); }

}  // namespace tessary
