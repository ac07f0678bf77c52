#include "analysis/ResultSetAnalysis.h"

#include <memory>

#include "analysis/Analysis.h"
#include "analysis/ResultSetReader.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"

namespace tessary::inline analysis {

namespace {

// The SELECT of a UNION, EXCEPT or INTERSECT belongs to the statement before it.
constexpr const char* kCandidatesWithCursor =
    "\\(\\s*select\\s+|\\s+select\\s+|for\\s+select\\s+|\\s+(union\\s+(all\\s+)?|except\\s+|intersect\\s+)select\\s+|"
    "'\\s*select\\s+";
constexpr const char* kCandidates =
    "\\(\\s*select\\s+|\\s+select\\s+|\\s+(union\\s+(all\\s+)?|except\\s+|intersect\\s+)select\\s+|'\\s*select\\s+";

// Apostrophes up to a position, counted once over the text as the candidates go forward
// (counting from the start for every candidate would be quadratic).
class ApostropheCounter {
 public:
  explicit ApostropheCounter(std::string_view text) : text_(text) {}
  // Apostrophes in text[0 .. index], index 0-based and not below the previous call's.
  int64_t UpTo(size_t index) {
    for (; scanned_ <= index && scanned_ < text_.size(); ++scanned_)
      if (text_[scanned_] == '\'') ++count_;
    return count_;
  }

 private:
  std::string_view text_;
  size_t scanned_ = 0;
  int64_t count_ = 0;
};

// Whether c may come before the SELECT in a candidate: blanks, letters (FOR, UNION ALL, EXCEPT,
// INTERSECT), "(" or "'".
bool MayLeadSelect(char c) { return IsPatternLetterOrBlank(c) || c == '(' || c == '\''; }

// The statement that starts at start: the rest of the text, or, for a SELECT written inside a
// string (dynamic SQL), the rest of that string: what follows its closing apostrophe is no part
// of it.
std::string_view StatementAt(std::string_view text, size_t start, bool inString) {
  const std::string_view rest = text.substr(start);
  if (!inString) return rest;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '\'') continue;
    if (i + 1 < rest.size() && rest[i + 1] == '\'') {
      ++i;  // a doubled apostrophe stands for one inside the string
      continue;
    }
    return rest.substr(0, i);
  }
  return rest;
}

// The warning for a statement whose result set is left out because it passes one of the reader's
// bounds; why says which.
void SkipStatement(UserInterface& host, const std::string& procedure, const std::string& place,
                   const std::string& why) {
  const std::string text = "A statement of procedure [" + procedure + "]" + (place.empty() ? "" : " in " + place) +
                           " " + why + "; its result set is skipped.";
  WriteLog(text, LogAlways);
  host.Message(text, "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace

std::vector<size_t> FindResultSetStatements(std::string_view text, bool usesCursors, bool usesExecuteSql) {
  std::vector<size_t> starts;
  ApostropheCounter apostrophes(text);
  const RegExp& candidates = Regex(usesCursors ? kCandidatesWithCursor : kCandidates);
  candidates.ForEachMatchNearWord(text, "select", MayLeadSelect, [&](const RegexMatch& m) {
    std::string v = vb::LCase(vb::Trim(m.Value));
    size_t start = static_cast<size_t>(m.FirstIndex);
    if (rstext::StartsWith(v, "'")) {
      // A SELECT that starts a string literal: dynamic SQL when the procedure runs
      // sp_executesql, or when the apostrophe closes a string.
      const size_t quote = start + m.Value.find('\'');
      if (usesExecuteSql || apostrophes.UpTo(quote) % 2 == 0) {
        v = vb::Trim(v.substr(1));  // a closing apostrophe, then blanks before the SELECT
        start = quote + 1;
      }
    }
    if (rstext::StartsWith(v, "s")) starts.push_back(start);
    return true;
  });
  return starts;
}

void CheckResultSets(BatchState& batch, UserInterface& host, const std::string& text, const std::string& place) {
  WithPrefix(
      "HTMLGenerator::CheckResultSets::$", [&] { return "$ Procedure: " + batch.CurrentProcedure; },
      [&] {
        ResultSets& sets = *batch.CurrentResultSets;
        ApostropheCounter apostrophes(text);
        for (const size_t start : FindResultSetStatements(text, batch.UsesCursors, batch.UsesExecuteSql)) {
          host.Yield();
          // One reader per statement: what it remembers of sub-queries holds within the statement.
          ResultSetReader reader(batch.CurrentProcedure, text, [&host] { host.Yield(); });
          ResultSet rs;
          rs.SetCaseSensitive(sets.CaseSensitive());
          rs.Key = std::to_string(sets.Count() + 1);
          const bool inString = start > 0 && apostrophes.UpTo(start - 1) % 2 != 0;
          const bool notResultSet = reader.ParseResultSet(rs, StatementAt(text, start, inString));
          if (reader.NestingExceeded()) {
            SkipStatement(host, batch.CurrentProcedure, place,
                          "nests sub-queries or parentheses deeper than " +
                              std::to_string(ResultSetReader::kMaxNesting) + " levels");
          } else if (reader.ColumnsExceeded()) {
            SkipStatement(
                host, batch.CurrentProcedure, place,
                "has more than " + std::to_string(ResultSetReader::kMaxColumns) + " columns in its select list");
          } else if (!notResultSet) {
            sets.AddResultSet(&rs);
          }
        }
      });
}

}  // namespace tessary::analysis
