#pragma once
// Cutting words, phrases and object names off the front (or back) of SQL text, the keyword test
// that tells where a statement starts, and small name helpers. A "blank" is the space character
// alone; callers that cut across lines replace line breaks by blanks first. objectName (the
// procedure being analysed) only appears in log lines and error reports. Every function that
// traps failures reports them with its "modHelper::<name>::" prefix and rethrows.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::inline sqltext {

// The first phrase of text: a quoted or bracketed name (continued over "." and the blanks after
// it: "[dbo]. [t] x" -> "[dbo]. [t]"), the inside of a first "(...)" group, an N'...' literal,
// "::" and what follows, or a plain run up to a blank or to "[", "(", a quote or "+@" after the
// first character ("dbo.[t]" -> "dbo."); a final "+" is dropped. Empty (with a log line) when
// nothing can be read.
std::string GetStartPhrase(std::string_view text, std::string_view objectName);

// The first word of text, like GetStartPhrase but a quoted or bracketed word never continues past
// a "." and a "(" word is the whole group with its parentheses. Lower-cased when lowerCase.
std::string GetSoloWord(std::string_view text, bool lowerCase, std::string_view objectName);

// The last phrase of text: the trailing quoted or bracketed value, or what follows the last blank.
// Empty for texts shorter than two characters.
std::string GetEndPhrase(std::string_view text, std::string_view objectName);

// Splits an object name of up to three parts ("db.owner.name"); parts keep their quotes or
// brackets; missing parts are empty. A name that cannot be split (with a log line) is all name.
void GetTriplet(std::string_view text, std::string_view objectName, std::string& database, std::string& owner,
                std::string& name);

// The identifier at the start of text with blanks around its dots removed ("dbo . [t] x" ->
// "dbo.[t]"); formatted receives it as spelled in the source ("dbo . [t]"), so its length is how
// many characters the identifier covers.
std::string GetIdentifer(std::string_view text, std::string_view objectName, std::string& formatted);
std::string GetFormattedIdentifer(std::string_view text, std::string_view objectName);

// Cuts text after its last "]" or ")" and removes the brackets of its first two parts
// ("[dbo].[x y]" -> "dbo.x y").
void GetCleanedObjectName(std::string& text);

// A pattern that finds the dotted name in source text whatever quotes or brackets its parts carry.
std::string GetObjectExpressionQuery(std::string_view name);

// True when text starts with "WITH" and an option list that holds ENCRYPTION.
bool IsEncrypted(std::string_view text, std::string_view objectName);

// True when word (already cut, no blanks) is one of the words that start a statement:
// select if begin insert delete create set drop truncate declare alter return raiserror update
// exec rollback commit end goto end; rollback; commit; use (any case).
bool IsCommand(std::string_view word);

// True for a reserved keyword of T-SQL (any case), which no undelimited name can be.
bool IsReservedWord(std::string_view word);

// Bytes of the dotted name at the start of text: regular, [bracketed] or "quoted" parts joined by
// dots ("dbo.[Order Details]", "db..t"); 0 when text starts with no name. A final "." is not read.
size_t IdentifierLength(std::string_view text);

// The qualifier before the last "." ("o.OrderID" -> "o"), or empty.
std::string GetAlias(std::string_view text, std::string_view objectName);

// Removes the quotes or brackets around a name (and an N prefix, a final ";" when stripSemicolon,
// a leading "@" when stripAt, a final ","), restores hidden marks, and reports how many
// characters went.
void StripDelimiters(std::string& text, bool stripAt, bool stripSemicolon, int32_t& removedCount);
void StripDelimiters(std::string& text, bool stripAt = false, bool stripSemicolon = true);

// a and b equal without regard to case.
bool SameText(std::string_view a, std::string_view b);

}  // namespace tessary::sqltext
