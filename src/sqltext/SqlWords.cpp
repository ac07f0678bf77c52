#include "sqltext/SqlWords.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "sqltext/HiddenMarks.h"
#include "sqltext/SqlQuotesAndComments.h"

namespace tessary::inline sqltext {

namespace {

using vb::Len;

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Characters of a regular (undelimited) name; bytes of non-ASCII characters count as letters.
bool IsNameCharacter(char c, bool first) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_' || c == '@' || c == '#') return true;
  return !first && ((u >= '0' && u <= '9') || c == '$');
}
bool StartsWith(std::string_view s, char c) { return !s.empty() && s.front() == c; }
bool EndsWith(std::string_view s, char c) { return !s.empty() && s.back() == c; }

size_t LeadingBlanks(std::string_view s) {
  const auto p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? s.size() : p;
}

std::string_view TrimView(std::string_view s) {
  s.remove_prefix(LeadingBlanks(s));
  const auto p = s.find_last_not_of(' ');
  return p == std::string_view::npos ? std::string_view() : s.substr(0, p + 1);
}

// For the "$ Object: " form of the error reports.
// A word reader's failure names the reader and the object whose text it was reading.
template <class Body>
decltype(auto) ForObject(const char* operation, std::string_view objectName, Body&& body) {
  return WithPrefix([&] { return "modHelper::" + std::string(operation) + "::$"; },
                    [&] { return objectName.empty() ? std::string() : "$ Object: " + std::string(objectName); }, body);
}

void LogNoMatches(const char* what, std::string_view text, std::string_view objectName) {
  WriteLog("Attempt to locate a valid " + std::string(what) + " for [" + vb::Left(text, 20) + "] in object [" +
               std::string(objectName) + "] resulted in no matches.  Processing errors may result.",
           LogAlways);
}

// A phrase or word that is empty or blank although there was text to read is worth a log line.
void LogIfNothingRead(const char* what, const std::string& result, std::string_view text, std::string_view objectName) {
  if (!text.empty() && vb::Trim(result).empty()) LogNoMatches(what, text, objectName);
}

std::string DropFinalPlus(std::string_view s) {
  if (EndsWith(s, '+')) s.remove_suffix(1);
  return std::string(s);
}

// Length of the plain run at the start of t: up to a blank anywhere, or up to "[", "(", a quote
// or "+@" after the first character. One scan that stops at the first of them.
size_t PlainRunLength(std::string_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == ' ') return i;
    if (i > 0 && (c == '[' || c == '(' || IsQuote(c) || (c == '+' && i + 1 < t.size() && t[i + 1] == '@'))) return i;
  }
  return t.size();
}

// End (1-based) of the quoted or bracketed element at the start of t; 0 for a "[" without "]".
int32_t DelimitedEnd(std::string_view t) {
  if (t.front() == '[') return BracketEnd(t);
  int32_t end = 0;
  if (t.front() == '\'')
    GetSingleQuotedValue(t, end);
  else
    GetDoubleQuotedValue(t, end);
  return end;
}

bool StartsNationalLiteral(std::string_view t) { return t.size() > 1 && t[0] == 'N' && IsQuote(t[1]); }
bool StartsScope(std::string_view t) { return t.substr(0, 2) == "::"; }

// How one level of a start phrase leads into the phrase read after it. The levels are kept on a
// list rather than on the call stack, so that long chains ("[a].[b].[c]...") cannot overflow it.
struct PhraseLevel {
  size_t start;  // where the level's text begins in the whole text
  size_t head;   // characters of the level before the inner phrase
  bool dotted;   // a quoted or bracketed part continued over "."
  bool named;    // the level still carries the caller's objectName
};

}  // namespace

std::string GetStartPhrase(std::string_view text, std::string_view objectName) {
  return ForObject("GetStartPhrase", objectName, [&] {
    std::vector<PhraseLevel> levels;
    size_t pos = 0;
    bool named = true;
    for (;;) {
      const std::string_view t = text.substr(pos);
      size_t head = 0;
      bool dotted = false;
      if (!t.empty() && (t.front() == '[' || IsQuote(t.front()))) {
        const int32_t end = DelimitedEnd(t);
        if (end > 0 && end < Len(t) && t[static_cast<size_t>(end)] == '.') {
          head = static_cast<size_t>(end) + 1;
          head += LeadingBlanks(t.substr(head));
          dotted = true;
        }
      } else if (StartsNationalLiteral(t)) {
        head = 1;
      } else if (StartsScope(t)) {
        head = 2 + LeadingBlanks(t.substr(2));
      }
      if (head == 0) break;
      levels.push_back({pos, head, dotted, named});
      named = named && !dotted;  // the read after a "." is made without the objectName
      pos += head;
    }

    // The innermost phrase is a prefix of its text (length), except the inside of a group (inner).
    const std::string_view base = text.substr(pos);
    std::string inner;
    size_t length = 0;
    const bool group = StartsWith(base, '(');
    if (group) {
      inner = GetParenValue(base, false);
    } else if (!base.empty() && (base.front() == '[' || IsQuote(base.front()))) {
      length = static_cast<size_t>(std::max(DelimitedEnd(base), 0));
    } else {
      length = PlainRunLength(base);
    }
    if (!group && EndsWith(base.substr(0, length), '+')) --length;
    LogIfNothingRead("start phrase", group ? inner : std::string(base.substr(0, length)), base,
                     named ? objectName : std::string_view());

    // Outer levels only add characters in front (never an empty phrase, so never a log line);
    // a "." level turns whatever it holds into a prefix of its own text again.
    bool literal = group;
    for (auto lv = levels.rbegin(); lv != levels.rend(); ++lv) {
      if (!lv->dotted) {
        length += lv->head;  // with literal: the characters in front of inner
        continue;
      }
      const std::string_view t = text.substr(lv->start);
      length = std::min(t.size(), lv->head + length + (literal ? inner.size() : 0));
      if (EndsWith(t.substr(0, length), '+')) --length;
      literal = false;
    }
    return std::string(text.substr(0, length)) + (literal ? inner : std::string());
  });
}

std::string GetSoloWord(std::string_view text, bool lowerCase, std::string_view objectName) {
  return ForObject("GetSoloWord", objectName, [&] {
    // "::" (with its blanks) and the N of a national literal lead into the word read after them.
    size_t pos = 0;
    while (StartsScope(text.substr(pos))) pos += 2 + LeadingBlanks(text.substr(pos + 2));
    if (StartsNationalLiteral(text.substr(pos))) ++pos;
    const std::string_view t = text.substr(pos);
    std::string word;
    if (t.empty()) {
    } else if (t.front() == '(') {
      word = GetParenValue(t, true);
    } else if (t.front() == '[' || IsQuote(t.front())) {
      word = std::string(t.substr(0, static_cast<size_t>(DelimitedEnd(t))));
    } else {
      word = DropFinalPlus(t.substr(0, PlainRunLength(t)));
    }
    LogIfNothingRead("solo word", word, t, objectName);
    word = std::string(text.substr(0, pos)) + word;
    return lowerCase ? vb::LCase(word) : word;
  });
}

std::string GetEndPhrase(std::string_view text, std::string_view objectName) {
  return ForObject("GetEndPhrase", objectName, [&] {
    const int32_t n = Len(text);
    if (n < 2) return std::string();
    int32_t s = 0;
    switch (text.back()) {
      case '\'':
        s = vb::InStrRev(text, "'", n - 1);
        break;
      case '"':
        s = vb::InStrRev(text, "\"", n - 1);
        break;
      case ']':
        s = vb::InStrRev(text, "[", n - 1);
        break;
      default:
        s = vb::InStrRev(text, " ", n - 1) + 1;
        break;
    }
    return s > 0 ? vb::Mid(text, s) : std::string();
  });
}

void GetTriplet(std::string_view text, std::string_view objectName, std::string& database, std::string& owner,
                std::string& name) {
  ForObject("GetTriplet", objectName, [&] {
    database.clear();
    owner.clear();
    name.clear();
    if (text.empty()) return;
    std::vector<std::string> parts;
    std::string_view rest = text;
    while (!rest.empty() && parts.size() < 3) {
      if (StartsNationalLiteral(rest)) {
        rest.remove_prefix(1);
        continue;
      }
      size_t cut = 0;
      if (rest.front() == '[' || IsQuote(rest.front())) {
        cut = static_cast<size_t>(DelimitedEnd(rest));
      } else {
        cut = std::min(rest.find('.'), rest.size());
      }
      parts.emplace_back(TrimView(rest.substr(0, cut)));
      rest = TrimView(rest.substr(cut));
      if (StartsWith(rest, '.')) {
        rest = TrimView(rest.substr(1));
      } else if (!rest.empty()) {
        WriteLog("Attempt to determine object ownership details for [" + std::string(text) + "] in object [" +
                     std::string(objectName) +
                     "] failed.  No ownership will be assumed, and parsing may not be precise.",
                 LogAlways);
        parts.assign(1, std::string(text));
        break;
      }
    }
    std::string* outputs[] = {&name, &owner, &database};
    for (size_t i = 0; i < parts.size(); ++i) *outputs[i] = parts[parts.size() - 1 - i];
  });
}

namespace {

// Whether the parenthesised group at the start of s is followed (past blanks) by a ".".
bool GroupFollowedByDot(std::string_view s) {
  int32_t end = 0;
  GetParenValue(s, true, end);
  return StartsWith(TrimView(s.substr(static_cast<size_t>(end))), '.');
}

std::string ReadIdentifier(std::string_view text, std::string_view objectName, std::string& formatted) {
  std::string identifier;
  formatted.clear();
  std::string_view rest = text;
  bool joined = false;
  for (;;) {
    const std::string word = GetSoloWord(rest, false, objectName);
    rest.remove_prefix(std::min(word.size(), rest.size()));
    const size_t blanks = LeadingBlanks(rest);
    identifier += word;
    formatted += word;
    const bool dotFollows = blanks < rest.size() && rest[blanks] == '.';
    if (EndsWith(word, '.') || dotFollows) {
      formatted.append(blanks, ' ');
      rest.remove_prefix(blanks);
      joined = true;
      continue;
    }
    // Blanks before a call's argument list belong to a dotted name ("dbo.fn (x)") as written.
    const bool delimited = EndsWith(word, ']') || EndsWith(word, '\'') || EndsWith(word, '"');
    if (!delimited && blanks < rest.size() && rest[blanks] == '(' &&
        (joined || GroupFollowedByDot(rest.substr(blanks))))
      formatted.append(blanks, ' ');
    return identifier;
  }
}

}  // namespace

std::string GetIdentifer(std::string_view text, std::string_view objectName, std::string& formatted) {
  return WithPrefix("modHelper::GetIdentifer::" + std::string(objectName) + "::",
                    [&] { return ReadIdentifier(text, objectName, formatted); });
}

std::string GetFormattedIdentifer(std::string_view text, std::string_view objectName) {
  return WithPrefix("modHelper::GetFormattedIdentifer::" + std::string(objectName) + "::", [&] {
    std::string formatted;
    ReadIdentifier(text, objectName, formatted);
    return formatted;
  });
}

namespace {

// Drops the "[" at index open of text and the first "]" after it.
void DropBrackets(std::string& text, size_t open) {
  text.erase(open, 1);
  const auto close = text.find(']', open);
  if (close != std::string::npos) text.erase(close, 1);
}

}  // namespace

void GetCleanedObjectName(std::string& text) {
  WithPrefix("modHelper::GetCleanedObjectName::", [&] {
    const int32_t cut = std::max(vb::InStrRev(text, "]"), vb::InStrRev(text, ")"));
    if (cut > 0) text.resize(static_cast<size_t>(cut));
    if (StartsWith(text, '[')) DropBrackets(text, 0);
    const auto dot = text.find('.');
    const auto paren = text.find('(');
    if (dot == std::string::npos || paren < dot) return;
    if (dot + 1 < text.size() && text[dot + 1] == '[') DropBrackets(text, dot + 1);
  });
}

std::string GetObjectExpressionQuery(std::string_view name) {
  return WithPrefix("modHelper::GetObjectExpressionQuery::" + std::string(name) + "::", [&] {
    static const std::string kOpening = "[\\[\"']?", kClosing = "[\\]\"']?\\.";
    std::string pattern;
    for (const auto& part : vb::Split(name, ".")) pattern += kOpening + RegexEscape(part) + kClosing;
    pattern.resize(pattern.size() - 2);
    return pattern;
  });
}

bool IsEncrypted(std::string_view text, std::string_view objectName) {
  return WithPrefix(
      "modHelper::IsEncrypted::$", [&] { return "$ Object: " + std::string(objectName); },
      [&] {
        const std::string with = GetSoloWord(text, true, objectName);
        if (with != "with") return false;
        std::string_view rest = TrimView(text.substr(with.size()));
        for (;;) {
          std::string option = GetSoloWord(rest, true, objectName);
          const auto comma = option.find(',');
          const size_t used = comma == std::string::npos ? option.size() : comma + 1;
          option.resize(used);
          const bool listed = EndsWith(option, ',');
          if (listed) option.pop_back();
          if (option == "encryption") return true;
          rest = TrimView(rest.substr(std::min(used, rest.size())));
          if (listed) continue;
          if (!StartsWith(rest, ',')) return false;
          rest = TrimView(rest.substr(1));
        }
      });
}

bool IsCommand(std::string_view word) {
  return WithPrefix("modHelper::IsCommand::$", [&] {
    static const std::array<std::string_view, 23> kCommands = {
        "select",   "if",      "begin", "insert", "delete",    "create",  "set",  "drop",
        "truncate", "declare", "alter", "return", "raiserror", "update",  "exec", "rollback",
        "commit",   "end",     "goto",  "end;",   "rollback;", "commit;", "use"};
    const std::string lower = vb::LCase(word);
    return std::find(kCommands.begin(), kCommands.end(), lower) != kCommands.end();
  });
}

bool IsReservedWord(std::string_view word) {
  static const std::set<std::string, std::less<>> kReserved = {
      "add",        "all",         "alter",      "and",       "any",      "as",          "asc",        "backup",
      "begin",      "between",     "break",      "browse",    "bulk",     "by",          "cascade",    "case",
      "check",      "checkpoint",  "close",      "clustered", "collate",  "column",      "commit",     "compute",
      "constraint", "continue",    "create",     "cross",     "cursor",   "database",    "deallocate", "declare",
      "default",    "delete",      "deny",       "desc",      "distinct", "distributed", "drop",       "else",
      "end",        "escape",      "except",     "exec",      "execute",  "exists",      "exit",       "external",
      "fetch",      "for",         "foreign",    "from",      "full",     "function",    "goto",       "grant",
      "group",      "having",      "if",         "in",        "index",    "inner",       "insert",     "intersect",
      "into",       "is",          "join",       "kill",      "left",     "like",        "merge",      "not",
      "null",       "of",          "off",        "on",        "open",     "option",      "or",         "order",
      "outer",      "over",        "percent",    "pivot",     "primary",  "print",       "proc",       "procedure",
      "raiserror",  "readtext",    "references", "restore",   "return",   "revert",      "revoke",     "right",
      "rollback",   "save",        "select",     "set",       "some",     "table",       "then",       "top",
      "tran",       "transaction", "trigger",    "truncate",  "union",    "unique",      "unpivot",    "update",
      "use",        "values",      "view",       "waitfor",   "when",     "where",       "while",      "with",
      "writetext",  "throw"};
  return kReserved.count(vb::LCase(word)) > 0;
}

size_t IdentifierLength(std::string_view text) {
  size_t pos = 0;
  for (;;) {
    size_t part = 0;
    if (StartsWith(text.substr(pos), '[') || StartsWith(text.substr(pos), '"')) {
      const char close = text[pos] == '[' ? ']' : '"';
      size_t end = pos + 1;
      // A doubled closing mark stands for itself inside the name.
      while ((end = text.find(close, end)) != std::string_view::npos && end + 1 < text.size() && text[end + 1] == close)
        end += 2;
      if (end == std::string_view::npos) return pos;
      part = end + 1 - pos;
    } else {
      while (pos + part < text.size() && IsNameCharacter(text[pos + part], part == 0)) ++part;
    }
    if (part == 0 && pos == 0) return 0;
    pos += part;
    // Parts join over "."; an empty part ("db..t") is allowed, a final "." is not.
    if (pos >= text.size() || text[pos] != '.') return pos;
    if (pos + 1 >= text.size() ||
        !(text[pos + 1] == '.' || text[pos + 1] == '[' || text[pos + 1] == '"' || IsNameCharacter(text[pos + 1], true)))
      return pos;
    ++pos;
  }
}

std::string GetAlias(std::string_view text, std::string_view objectName) {
  return ForObject("GetAlias", objectName, [&] {
    const int32_t dot = vb::InStrRev(text, ".");
    return dot < 2 ? std::string() : vb::Trim(vb::Left(text, dot - 1));
  });
}

namespace {

// The text without its quote characters, where a doubled one inside quotes stands for itself:
// "a""b" names a"b.
std::string WithoutQuotes(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != quote) {
      out += text[i];
    } else if (quoted && i + 1 < text.size() && text[i + 1] == quote) {
      out += quote;
      ++i;
    } else {
      quoted = !quoted;
    }
  }
  return out;
}

}  // namespace

void StripDelimiters(std::string& text, bool stripAt, bool stripSemicolon, int32_t& removedCount) {
  const int32_t before = Len(text);
  if (vb::LCase(vb::Left(text, 2)) == "n'") text.erase(0, 1);
  if (StartsWith(text, '"')) {
    text = vb::Trim(WithoutQuotes(text, '"'));
  } else if (StartsWith(text, '\'')) {
    text = vb::Trim(WithoutQuotes(text, '\''));
  } else if (StartsWith(text, '[')) {
    text = CleanName(text);  // "[a]]b]" names a]b
  } else if (stripAt && StartsWith(text, '@')) {
    text = vb::Trim(text.substr(1));
  }
  if (stripSemicolon && EndsWith(text, ';')) text = vb::Trim(text.substr(0, text.size() - 1));
  if (EndsWith(text, ',')) text = vb::Trim(text.substr(0, text.size() - 1));
  text = RestoreHiddenMarks(text);
  removedCount = before - Len(text);
}

void StripDelimiters(std::string& text, bool stripAt, bool stripSemicolon) {
  int32_t removed = 0;
  StripDelimiters(text, stripAt, stripSemicolon, removed);
}

bool SameText(std::string_view a, std::string_view b) { return vb::EqualsNoCase(a, b); }

}  // namespace tessary::sqltext
