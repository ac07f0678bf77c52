#include "analysis/NatureAnalysis.h"

#include <algorithm>

#include "analysis/Analysis.h"
#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

// A check's failure names the check and the procedure it was reading.
template <class Name, class Body>
decltype(auto) AsCheck(const char* check, const Name& procedure, Body&& body) {
  return WithPrefix([&] { return "HTMLGenerator::" + std::string(check) + "::$"; },
                    [&] { return "$ Procedure: " + std::string(procedure); }, body);
}

// The first of the patterns that occurs decides; none gives false.
bool AnyMatches(const std::vector<const char*>& patterns, const std::string& text) {
  for (const char* pattern : patterns) {
    if (Regex(pattern).Test(text)) return true;
  }
  return false;
}

// Counts the apostrophes of a text's prefix that only ever grows (the matches come in order).
class ApostropheCount {
 public:
  explicit ApostropheCount(const std::string& text) : text_(text) {}
  int64_t Through(size_t lastIndex) {
    for (; counted_ <= lastIndex && counted_ < text_.size(); ++counted_) {
      if (text_[counted_] == '\'') ++count_;
    }
    return count_;
  }

 private:
  const std::string& text_;
  size_t counted_ = 0;
  int64_t count_ = 0;
};

// The text after blanks at its front (line breaks stay).
std::string_view AfterBlanks(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The text an EXEC match names: after "EXEC @rc =" it is what follows that "=" (a variable
// without "=" is a statement in a variable, and the "=" of a later statement is none of its own).
std::string_view ExecutedText(std::string_view text, size_t start) {
  start = std::min(start, text.size());
  const std::string_view rest = text.substr(start);
  const size_t variable = rest.empty() || rest[0] != '@' ? 0 : IdentifierLength(rest);
  if (variable > 0) {
    const std::string_view after = AfterBlanks(rest.substr(variable));
    if (!after.empty() && after[0] == '=') return AfterBlanks(after.substr(1));
  }
  return rest;
}

// What an EXEC runs, from the word after it.
enum class Executed { Procedure, DynamicSql, Grant, NoCall };

// A procedure is named by an identifier that ends where a statement or an argument list can go on;
// anything else ("this:", "xp_readerrorlog.'", "%" in a message) is text, not a call.
Executed KindOfExecuted(std::string_view executed, const std::string& name) {
  const std::string lower = vb::LCase(name);
  if (lower == "as") return Executed::NoCall;
  if (lower == "on") return Executed::Grant;
  if (name[0] == '(' || name[0] == '@' || name[0] == '\'' || vb::Left(lower, 2) == "n'") return Executed::DynamicSql;
  const size_t length = IdentifierLength(executed);
  if (length == 0 || (name[0] != '[' && name[0] != '"' && IsReservedWord(name))) return Executed::NoCall;
  const char next = length < executed.size() ? executed[length] : ' ';
  return vb::IsSpace(next) || next == ';' || next == ')' || next == '\'' ? Executed::Procedure : Executed::NoCall;
}

}  // namespace

bool HasExecuteSQL(const std::string& text) { return Regex("\\s+sp_executesql\\s+").Test(text); }

std::string BlankStringLiterals(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    const size_t open = text.find('\'', pos);
    if (open == std::string::npos) break;
    const size_t close = text.find('\'', open + 1);
    if (close == std::string::npos) break;
    out.append(text, pos, open - pos);
    out += "''";
    pos = close + 1;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

bool IsOverridden(bool overrideMode, const std::string& source) {
  const bool notOverridden = Regex("##NOV\\b").Test(source);
  if (overrideMode) return !notOverridden;
  return !notOverridden && Regex("##OV\\b").Test(source);
}

void CheckNature(BatchState& batch, const std::string& text) {
  AsCheck("CheckNature", batch.CurrentProcedure, [&] {
    // EXEC(@sql) needs no blank; a name that only ends in exec (sp_exec, @exec) is none.
    const auto matches = Regex("(?<![\\w@#$.])exec(ute)?\\b\\s*").Execute(text);
    if (!matches.empty()) AddExecutes(batch, text, matches, batch.CurrentExecs.Edit());
    batch.Transactional = CheckTransaction(batch.CurrentProcedure, text);
    CheckModifiesData(batch, text);
    batch.UsesCursors = CheckCursor(batch.CurrentProcedure, text);
  });
}

void AddExecutes(BatchState& batch, const std::string& text, const std::vector<RegexMatch>& matches,
                 Attributes& execs) {
  WithPrefix(
      "HTMLGenerator::AddExecutes::$", [&] { return "$ Object: " + batch.CurrentProcedure; },
      [&] {
        int32_t dynamicCount = 0;
        for (const auto& match : matches) {
          const std::string_view executed = ExecutedText(text, static_cast<size_t>(match.FirstIndex) + match.Length);
          std::string formatted;
          std::string name = vb::Trim(GetIdentifer(executed, "Execs", formatted));
          if (name.empty()) continue;
          // EXECUTE AS (a procedure's option, or a change of user in its body) runs nothing; GRANT
          // EXECUTE ON names no procedure.
          const Executed kind = KindOfExecuted(executed, name);
          if (kind == Executed::NoCall) continue;
          batch.Executes = true;
          if (kind == Executed::Grant) continue;
          if (kind == Executed::DynamicSql) {
            batch.ExecutesDynamicSql = true;
            execs.Add(DynamicSqlName(++dynamicCount), "");
            continue;
          }
          name.resize(IdentifierLength(name));  // a ";" or "(" after the name is no part of it
          if (vb::LCase(name) == "sp_executesql") {
            batch.UsesExecuteSql = true;
            batch.ExecutesDynamicSql = true;
          }
          execs.Add(name, "");
        }
      });
}

bool CheckTransaction(std::string_view procedure, const std::string& text) {
  return AsCheck("CheckTransaction", procedure, [&] {
    // A statement may end in ";" right after its last word (BEGIN TRAN; COMMIT;).
    return AnyMatches(
        {"\\bbegin\\s+(distributed\\s+)?tran(saction)?\\b", "@@trancount\\b", "(?<![\\w@#$.])(commit|rollback)\\b"},
        text);
  });
}

void CheckModifiesData(BatchState& batch, const std::string& text) {
  AsCheck("CheckModifiesData", batch.CurrentProcedure, [&] {
    ApostropheCount apostrophes(text);
    // The first statement that counts decides; the matches after it are not read.
    ForEachDataChange(text, [&](const RegexMatch& match) {
      const bool tempTable = !match.Value.empty() && match.Value.back() == '#';
      if (!tempTable && !batch.ChangesData) {
        // A statement right after an apostrophe may stand inside a string literal.
        bool counts = true;
        if (vb::Left(vb::Trim(match.Value), 1) == "'") {
          counts = apostrophes.Through(static_cast<size_t>(match.FirstIndex)) % 2 == 0 || batch.UsesExecuteSql;
        }
        if (counts) {
          batch.ChangesData = true;
          return false;
        }
      } else if (tempTable) {
        batch.UsesTempTables = true;
      }
      return true;
    });
  });
}

// The pattern may begin anywhere (its apostrophes and blanks are optional), so the engine would try
// it at every character. A match begins in the run of apostrophes and blanks right before its
// word, and no match begins before the run before the first word: the search starts there. The
// run is taken wide (every byte up to the blank and from 0x80 on, a superset of the pattern's
// blanks), which only lets the search start a little earlier, and at a character's start.
void ForEachDataChange(std::string_view text, const std::function<bool(const RegexMatch&)>& visit) {
  const RegExp& change = Regex(kDataChangePattern);
  const RegExp& word = Regex("\\b(delete|insert|update)\\s");
  const auto mayLead = [](char c) { return c == '\'' || static_cast<unsigned char>(c) <= ' ' || (c & 0x80) != 0; };
  RegexMatch found, match;
  size_t from = 0;
  while (from <= text.size() && word.MatchAt(text, from, found)) {
    size_t start = static_cast<size_t>(found.FirstIndex);
    while (start > from && mayLead(text[start - 1])) --start;
    if (!change.MatchAt(text, start, match)) return;
    from = static_cast<size_t>(match.FirstIndex) + static_cast<size_t>(match.Length);
    if (!visit(match)) return;
  }
}

bool CheckCursor(std::string_view procedure, const std::string& text) {
  return AsCheck("CheckCursor", procedure, [&] {
    // Each pattern holds the word, and one search for it is cheaper than trying each pattern at
    // every blank of a text that has none.
    if (!Regex("cursor").Test(text)) return false;
    return AnyMatches(
        {"\\s+declare\\s+\\S+\\s+cursor\\s+", "\\s+declare\\s+\\S+\\s+insensitive\\s+cursor\\s+",
         "\\s+declare\\s+\\S+\\s+insensitive\\s+scroll\\s+cursor\\s+",
         "\\s+declare\\s+\\S+\\s+scroll\\s+insensitive\\s+cursor\\s+", "\\s+set\\s+\\S+\\s*=\\s*cursor\\s+"},
        text);
  });
}

void CheckReturnValues(BatchState& batch, const std::string& text) {
  AsCheck("CheckReturnValues", batch.CurrentProcedure, [&] {
    if (batch.CurrentReturnValues->Count() > 0) batch.CurrentReturnValues.Edit().RemoveAll();
    const RegExp& returns = Regex("(\\s+return\\s*)\\(?[ \\t]*[0-9\\-@\\+]+");
    returns.ForEachMatchNearWord(text, "return", IsPatternBlank, [&](const RegexMatch& match) {
      const size_t afterReturn = static_cast<size_t>(match.FirstIndex) + match.SubMatches[0].size();
      const std::string value =
          GetExpression(AfterBlanks(std::string_view(text).substr(afterReturn)), batch.CurrentProcedure, false);
      // The statement's own terminator is no part of the value: RETURN 0; returns 0.
      std::string cleaned = vb::Trim(vb::Replace(vb::Replace(value, "(", ""), ")", ""));
      while (!cleaned.empty() && cleaned.back() == ';') cleaned = vb::Trim(cleaned.substr(0, cleaned.size() - 1));
      if (!cleaned.empty()) batch.CurrentReturnValues.Edit().Add(cleaned, "");
      return true;
    });
  });
}

void CheckOverrideNature(BatchState& batch, const std::string& comments) {
  AsCheck("CheckOverrideNature", batch.CurrentProcedure, [&] {
    if (Regex("##TR\\b").Test(comments)) batch.Transactional = true;
    if (Regex("##CU\\b").Test(comments)) batch.UsesCursors = true;
    if (Regex("##MD\\b").Test(comments)) batch.ChangesData = true;
  });
}

}  // namespace tessary::analysis
