/*
 * Splits the parameter list of a procedure or function declaration into parameters, each with a
 * name, data type, default, OUTPUT flag and whether it is required, and attaches descriptions to
 * them. ParseDetails removes the list's parentheses and trailing AS. It then repeatedly asks
 * GetParameter for the text of the next declaration, moves past it and a comma, and hands it to
 * AddParsed. AddParsed takes the declaration apart in a fixed order: cut trailing options or the
 * list's closing parenthesis, read the default after '=', drop OUTPUT, then take the type from
 * what comes before '='. AddParameterHelp later fills in descriptions from attribute entries keyed
 * by parameter name.
 */
#include "analysis/ParameterAnalysis.h"

#include <algorithm>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

bool StartsWith(std::string_view text, char c) { return !text.empty() && text.front() == c; }
bool EndsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && vb::EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}
bool StartsWithNoCase(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && vb::EqualsNoCase(text.substr(0, head.size()), head);
}
// Trims spaces only, so tabs and line breaks stay; empty or all-space text gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
// Counts the spaces from position from onward; a from at or past the end gives 0.
size_t LeadingBlanks(std::string_view text, size_t from) {
  size_t end = from;
  while (end < text.size() && text[end] == ' ') ++end;
  return end - from;
}

// The list without its parentheses and without a final AS.
std::string PrepareList(const std::string& text) {
  std::string list = text;
  // Only a list that opens with a parenthesis is unwrapped: Mid(..., 2) drops the first character
  // of GetParenValue's result, and a closing parenthesis at the end is cut; an unbraced list is
  // kept as it is.
  if (StartsWith(list, '(')) {
    int32_t end = 0;
    list = vb::Trim(vb::Mid(GetParenValue(list, true, end), 2));
    if (EndsWith(list, ')')) list = vb::Trim(vb::Left(list, vb::Len(list) - 1));
  }
  // " as" is three characters long, so the AS goes together with its blank, e.g. "@a int as"
  // becomes "@a int".
  if (EndsWithNoCase(list, " as")) list = vb::Trim(vb::Left(list, vb::Len(list) - 3));
  return list;
}

// What follows the name, without an AS that the declaration ran into.
std::string DeclarationBody(const std::string& declaration, const std::string& name) {
  // Mid is 1-based, so Len(name) + 1 starts right after the name: "@a int = 1" with name "@a"
  // gives "int = 1".
  std::string body = vb::Trim(vb::Mid(declaration, vb::Len(name) + 1));
  // Cuts only the two letters of a trailing AS and lets Trim remove the blank; a leading "as "
  // (the optional AS between name and type) is skipped by starting at its fourth character.
  if (EndsWithNoCase(body, " as")) body = vb::Trim(vb::Left(body, vb::Len(body) - 2));
  if (StartsWithNoCase(body, "as ")) body = vb::Trim(vb::Mid(body, 4));
  return body;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// True when a procedure option (WITH RECOMPILE, FOR REPLICATION) begins after the blank at i.
bool OptionFollows(std::string_view body, size_t i) {
  for (const std::string_view option : {std::string_view("with"), std::string_view("for")}) {
    const size_t end = i + 1 + option.size();
    if (end <= body.size() && vb::EqualsNoCase(body.substr(i + 1, option.size()), option) &&
        (end == body.size() || IsBlankChar(body[end]) || body[end] == '('))
      return true;
  }
  return false;
}

// Drops what trails the type and default: the list's own closing parenthesis (one that closes
// nothing the declaration opened) and what follows it, or the procedure options after an unbraced
// list's last parameter. Parentheses and words inside strings and [names] count for nothing, so a
// default (1) or 'a(b)c' stays whole.
std::string CutDeclarationTail(std::string body, const std::string& name, const std::string& objectName) {
  // depth counts the parentheses the declaration has opened; close is nonzero while inside a
  // quoted string or a bracketed name.
  int32_t depth = 0;
  char close = 0;  // the mark that ends the string or name being read
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (close) {
      if (c == close) close = 0;
    } else if (c == '\'' || c == '"' || c == '[') {
      close = c == '[' ? ']' : c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth < 0) {
      return vb::Trim(body.substr(0, i));
    } else if (depth == 0 && IsBlankChar(c) && OptionFollows(body, i)) {
      WriteLog("ParseDetails found unbraced spaced text for parameter [" + name + "] of object [" + objectName +
                   "].  Working value [" + body + "]",
               LogParameters);
      return vb::Trim(body.substr(0, i));
    }
  }
  return body;
}

std::string DefaultValue(const std::string& body, int32_t equals, const std::string& objectName) {
  // equals is the 1-based position returned by InStr; 0 means there is no '=' and so no default.
  if (equals == 0) return {};
  const std::string afterEquals = vb::Trim(vb::Mid(body, equals + 1));
  std::string value = GetExpression(afterEquals, objectName, false);
  // A quoted default that GetExpression returns as empty is kept as an empty string literal, so
  // the parameter still counts as having a default and is not marked required.
  if (value.empty() && StartsWith(afterEquals, '\'')) value = "''";
  return value;
}

// Drops a final OUTPUT or OUT; true when there was one.
bool CutOutput(std::string& body, const std::string& objectName) {
  // Only a final OUTPUT or OUT, in any letter case, is cut; lowering does not change its length,
  // so the cut is exact.
  const std::string last = vb::LCase(GetEndPhrase(body, objectName));
  if (last != "output" && last != "out") return false;
  body = vb::Trim(vb::Left(body, vb::Len(body) - vb::Len(last)));
  return true;
}

std::string DataType(const std::string& body, int32_t equals) {
  // Left(body, equals - 1) is the text before '='; with no '=', the whole body is the type.
  // COLLATE and everything after it are dropped next.
  std::string type = equals > 0 ? vb::Trim(vb::Left(body, equals - 1)) : body;
  if (const int32_t collate = vb::InStr(type, " collate ", vb::Compare::Text); collate > 0) {
    type = vb::Trim(vb::Left(type, collate - 1));
  }
  // A ')' in a type that has no '(' closes nothing of the type, so it is dropped.
  if (vb::InStr(type, "(") == 0 && EndsWith(type, ')')) type = vb::Trim(vb::Left(type, vb::Len(type) - 1));
  GetCleanedObjectName(type);
  StripDelimiters(type, false, true);
  return type;
}

void AddParsed(ParameterDetails& params, const std::string& declaration, std::string name,
               const std::string& objectName) {
  // The default is read before CutOutput shortens body. equals stays valid because OUTPUT can only
  // follow the default at the end. Example: in "int = 5 output", equals is 5, the value is read
  // from "5 output", output is true, body becomes "int = 5" and the type is "int".
  std::string body = CutDeclarationTail(DeclarationBody(declaration, name), name, objectName);
  const int32_t equals = vb::InStr(body, "=");
  const std::string value = DefaultValue(body, equals, objectName);
  const bool output = CutOutput(body, objectName);
  const std::string type = DataType(body, equals);
  // The declaration text keeps the '@'; only the stored name loses it. A bare "@" leaves an empty
  // name, which is logged but not added.
  if (StartsWith(name, '@')) name.erase(0, 1);
  WriteLog("Adding parameter [" + name + "] of type [" + type + "] to object [" + objectName + "].", LogParameters);
  if (name.empty()) return;
  const auto parameter = params.Add(name, "");
  parameter->Name = name;
  parameter->DataType = type;
  parameter->SetDefaultValue(value);
  parameter->Output = output;
  parameter->Required = value.empty();
}

}  // namespace

std::string GetParameter(std::string_view text, const std::string& objectName) {
  return WithPrefix(
      "modHelper::GetParameter::$", [&] { return objectName.empty() ? "" : "$ Object: " + objectName; },
      [&] {
        std::string declaration;
        // The declaration copies the consumed text exactly, with spaces counted and '=' kept, so
        // the caller can advance by declaration.size().
        size_t at = 0;  // the rest of text still to read starts here
        for (int32_t read = 0; at < text.size(); ++read) {
          const std::string_view rest = text.substr(at);
          const std::string expression = GetExpression(rest, objectName, false);
          const size_t blanks = LeadingBlanks(rest, expression.size());
          const std::string_view next = rest.substr(expression.size() + blanks);
          // A comma or semicolon ends the declaration; a comma outside the expression is left in
          // the text for the caller to skip.
          if (EndsWith(expression, ',') || StartsWith(next, ',') || EndsWith(expression, ';') ||
              StartsWith(next, ';')) {
            declaration += expression;
            break;
          }
          const std::string word = GetSoloWord(expression, false, "");
          // AS may stand between a parameter's name and its type; after the type it begins the body
          // ("@a int AS RETURN 0", "@a int AS EXTERNAL NAME ...").
          if (IsCommand(word) || (read > 1 && vb::EqualsNoCase(word, "as"))) break;
          // Example "@a int = 5, @b": after "@a " and "int " come "=" and its following blank;
          // then "5" meets the comma, giving "@a int = 5".
          if (StartsWith(next, '=')) {
            if (!expression.empty()) declaration += expression + std::string(blanks, ' ');
            const size_t blanksAfter = LeadingBlanks(next, 1);
            declaration += "=" + std::string(blanksAfter, ' ');
            at += expression.size() + blanks + 1 + blanksAfter;
            continue;
          }
          if (EndsWith(expression, ')')) {
            // More ')' than '(' means the last one closes the list itself, so it is left out and
            // reading stops.
            if (std::count(expression.begin(), expression.end(), '(') !=
                std::count(expression.begin(), expression.end(), ')')) {
              declaration += expression.substr(0, expression.size() - 1);  // the list's own closing parenthesis
              break;
            }
          } else if (StartsWith(next, ')') || expression.empty()) {
            declaration += expression;
            break;
          }
          declaration += expression + std::string(blanks, ' ');
          at += expression.size() + blanks;
        }
        return declaration;
      });
}

void ParseDetails(ParameterDetails& params, const std::string& objectName, const std::string& text,
                  UserInterface* host) {
  WithPrefix(
      "ParameterDetails::ParseDetails::$", [&] { return "$ Object: " + objectName; },
      [&] {
        const std::string list = PrepareList(text);
        std::string_view rest = list;
        // Remaining text that starts with "as " is the object's body, not a parameter.
        while (!rest.empty() && !StartsWithNoCase(rest, "as ")) {
          if (host) host->Yield();
          const std::string declaration = GetParameter(rest, objectName);
          // An empty declaration would not advance rest, so parsing stops here.
          if (declaration.empty()) break;
          std::string name = GetExpression(declaration, objectName, false);
          StripDelimiters(name, false, true);
          // The declaration matches the start of rest in length, so this cuts exactly what
          // GetParameter consumed; a separating comma is skipped next.
          rest = TrimBlanks(rest.substr(declaration.size()));
          if (StartsWith(rest, ',')) rest = TrimBlanks(rest.substr(1));
          // A name without '@' ends parsing. WITH and FOR begin procedure options and end it
          // quietly; any other word is logged as a misnamed parameter.
          if (!StartsWith(name, '@')) {
            const std::string word = vb::LCase(name);
            if (word != "with" && word != "for") {
              WriteLog("The parameter [" + name +
                           "] does not follow the rules for parameter naming and will not be added.  Further "
                           "processing of parameters on the object [" +
                           objectName + "] will abort.",
                       LogAlways);
            }
            break;
          }
          AddParsed(params, declaration, name, objectName);
        }
      });
}

// Entries are matched by key and update the description of an existing parameter. With override,
// an entry that names no parameter adds a new one carrying that description; without it, such an
// entry is ignored.
void AddParameterHelp(ParameterDetails& params, const Attributes& descriptions, bool override) {
  WithPrefix("ParameterDetails::AddHelp::", [&] {
    for (const auto& entry : descriptions) {
      if (params.Exists(entry->Key)) {
        params.Item(entry->Key)->SetDescription(entry->Value);
      } else if (override) {
        const auto parameter = params.Add(entry->Key, entry->Value);
        parameter->Name = parameter->Name.Key();
      }
    }
  });
}

}  // namespace tessary::analysis
