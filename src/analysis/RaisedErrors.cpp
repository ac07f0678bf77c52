#include "analysis/RaisedErrors.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/Rounding.h"
#include "foundation/VbText.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

bool StartsWith(std::string_view text, char c) { return !text.empty() && text.front() == c; }
bool EndsWith(std::string_view text, char c) { return !text.empty() && text.back() == c; }

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Drops what was read from the front of rest, and a separating comma when there is one; true then.
bool Consume(std::string_view& rest, size_t length) {
  rest = TrimBlanks(rest.substr(std::min(length, rest.size())));
  if (!StartsWith(rest, ',')) return false;
  rest = TrimBlanks(rest.substr(1));
  return true;
}

// Drops a final mark and the blanks before it; true when there was one.
bool DropLast(std::string& text, char mark) {
  if (!EndsWith(text, mark)) return false;
  text = vb::Trim(vb::Left(text, vb::Len(text) - 1));
  return true;
}

// The three arguments of one statement, as written.
struct RaiseErrorArguments {
  std::string Message, Severity, State;
  bool OldStyle = true;  // RAISERROR number 'text', without commas
};

// The first argument; a quoted message loses its quotes unless it is a concatenation.
std::string ReadMessage(std::string_view& rest, RaiseErrorArguments& args, const std::string& objectName) {
  std::string message = GetExpression(rest, objectName, false);
  if (Consume(rest, message.size())) args.OldStyle = false;
  if (vb::LCase(vb::Left(message, 2)) == "n'") message.erase(0, 1);
  const char quote = message.empty() ? '\0' : message.front();
  if (DropLast(message, ',')) args.OldStyle = false;
  if ((quote == '\'' || quote == '"') && PlusMarksInsideQuotes(message)) {
    message = vb::Trim(vb::Mid(message, 2));
    if (EndsWith(message, '\'') || EndsWith(message, '"')) message.pop_back();
  }
  return message;
}

RaiseErrorArguments ReadArguments(std::string_view rest, const std::string& objectName) {
  RaiseErrorArguments args;
  args.Message = ReadMessage(rest, args, objectName);
  args.Severity = GetExpression(rest, objectName, false);
  Consume(rest, args.Severity.size());
  DropLast(args.Severity, ',');
  if (IsCommand(GetSoloWord(args.Severity, false, objectName))) {
    // A single-argument statement: what was read belongs to the next statement.
    args.Severity.clear();
    args.OldStyle = false;
  } else {
    args.State = GetExpression(rest, objectName, false);
    if (!DropLast(args.State, ',')) DropLast(args.State, ')');
  }
  return args;
}

bool IsNumber(const std::string& text) {
  return Regex("^[+-]?(\\d+\\.?\\d*|\\.\\d+)(e[+-]?\\d+)?$", RxIgnoreCase).Test(vb::Trim(text));
}

void AddError(ErrorDetails& errors, const RaiseErrorArguments& args, const std::string& objectName) {
  std::string number, message, identifier, severity = "16", state = "1";
  if (args.OldStyle || StartsWith(args.Severity, '\'')) {
    number = args.Message;
    message = identifier = args.Severity;
  } else {
    severity = args.Severity.empty() ? "0" : args.Severity;
    state = args.State.empty() ? "1" : args.State;
    const bool byNumber = IsNumber(args.Message);
    number = byNumber ? args.Message : "50000";
    identifier = args.Message;
    if (!byNumber) message = args.Message;
  }
  // A statement whose number cannot be read (RAISERROR inside a dynamic-SQL string is cut
  // apart at its doubled quotes) is not an error the procedure raises.
  const auto messageNumber = ToMessageNumber(number);
  if (!messageNumber) {
    WriteLog("ParseTSQLDetails skipped a RAISERROR statement whose message number [" + number +
                 "] is not a 32-bit number in object [" + objectName + "].",
             LogAlways);
    return;
  }
  ErrorDetail error;
  error.Severity = severity;
  error.State = state;
  error.Identifier = identifier;
  error.MessageNumber = *messageNumber;
  error.Message = message;
  error.CollectionKey = ErrorKey(error);
  errors.AddError(&error);
}

}  // namespace

bool PlusMarksInsideQuotes(const std::string& message) {
  // The counts of what follows a "+" are kept while walking, so a long concatenation is read once.
  auto apostrophes = std::count(message.begin(), message.end(), '\'');
  auto quotes = std::count(message.begin(), message.end(), '"');
  for (const char c : message) {
    if (c == '\'') {
      --apostrophes;
    } else if (c == '"') {
      --quotes;
    } else if (c == '+' && apostrophes % 2 == 0 && quotes % 2 == 0) {
      return false;
    }
  }
  return true;
}

std::optional<int32_t> ToMessageNumber(const std::string& text) {
  if (!IsNumber(text)) return std::nullopt;
  std::string digits = vb::Trim(text);
  if (StartsWith(digits, '+')) digits.erase(0, 1);
  double value = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (parsed.ec != std::errc()) return std::nullopt;
  const double rounded = RoundHalfEven(value);
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

void ProcessSystemMessage(ErrorDetails& errors, const std::string& objectName, const std::string& text) {
  WithPrefix("ErrorDetails::ProcessSystemMessage::$", [&] { ParseTSQLDetails(errors, objectName, text); });
}

void ParseTSQLDetails(ErrorDetails& errors, const std::string& objectName, const std::string& text) {
  WithPrefix(
      "ErrorDetails::ParseTSQLDetails::$", [&] { return "$ Object: " + objectName; },
      [&] {
        for (const auto& match : Regex("\\braiserror\\s*\\(?\\s*").Execute(text)) {
          const auto after = std::string_view(text).substr(static_cast<size_t>(match.FirstIndex) + match.Length);
          AddError(errors, ReadArguments(TrimBlanks(after), objectName), objectName);
        }
      });
}

}  // namespace tessary::analysis
