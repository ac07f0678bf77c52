/*
 * Reads the select list of a SELECT statement into the columns of a ResultSet and then passes the
 * text after the list to table-alias handling. ReadResultSet matches the SELECT head (ALL,
 * DISTINCT, TOP), and ReadColumns walks the list one item at a time. For each item, ReadColumnForm
 * picks a reader by what follows it: an equals sign, a comma, AS or a bare alias. All readers
 * share one SelectListScan, moving rest and after forward and setting flags for FROM, INTO, a
 * variable assignment or a stop, while AddColumn names and renames each column.
 * ReadClausesAfterList then uses those flags to parse the FROM or INTO text, where
 * ReplaceStarColumns may expand star columns.
 */
#include "analysis/SelectList.h"

#include <utility>
#include <vector>

#include "analysis/ResultSetReader.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

using namespace rstext;

namespace {

// SELECT [ALL | DISTINCT] [TOP n | TOP (expression) [PERCENT] [WITH TIES]].
constexpr const char* kSelectHead =
    "^\\s*select\\s+(all\\s+|distinct\\s+)?(top\\s*(\\d+|\\([^()]*(\\([^()]*\\)[^()]*)*\\))(\\s*percent\\b)?(\\s*"
    "with\\s+ties)?)?"
    "\\s*";

// A double quote, "@", "[" or an apostrophe: a quoted alias or a variable.
bool StartsWithIdentifierMark(std::string_view s) {
  return !s.empty() && (s[0] == '"' || s[0] == '@' || s[0] == '[' || s[0] == '\'');
}

bool StartsWithQuoteOrBracket(std::string_view s) { return !s.empty() && (s[0] == '"' || s[0] == '[' || s[0] == '\''); }

std::string DropFinalComma(std::string s) {
  // Removes one trailing comma and the blanks it leaves: "a ," becomes "a".
  if (EndsWith(s, ",")) s = vb::Trim(std::string_view(s).substr(0, s.size() - 1));
  return s;
}

std::string_view DropLeadingComma(std::string_view s) {
  if (StartsWith(s, ",")) s.remove_prefix(1);
  return TrimView(s);
}

bool IsCaseWord(std::string_view s) { return vb::EqualsNoCase(vb::Trim(s), "case"); }
// A parenthesis joined to the word, as in "from(", still counts as the word.
bool IsFromWord(const std::string& lowered) { return lowered == "from" || lowered == "from("; }
bool IsIntoWord(const std::string& lowered) { return lowered == "into" || lowered == "into("; }

std::string UnnamedColumn(const ResultSet& rs, const std::string& name, const std::string& objectName) {
  // Numbers the name by the column count plus one: with three columns already, the name is
  // "Unnamed column #4".
  std::string unnamed = "Unnamed column #" + std::to_string(rs.Columns->Count() + 1);
  Warn(rs, "Adding column [" + name + "] converted to [" + unnamed + "] in object [" + objectName + "]");
  return unnamed;
}

// Whether an undelimited select-list item gives its column a name: a (dotted) name, "*" or "t.*".
// A literal, a CASE expression or a keyword leaves the column unnamed.
bool NamesAColumn(std::string_view item) {
  if (item == "*") return true;
  // For "t.*" only the qualifier "t" has to pass the identifier test.
  if (EndsWith(item, ".*")) item.remove_suffix(2);
  return !item.empty() && IdentifierLength(item) == item.size() && !IsReservedWord(item);
}

// The column name of a dotted or quoted expression: its last part, or "qualifier.*".
std::string TripletColumn(const std::string& name, const std::string& objectName, bool emptyQualifierIsStar,
                          std::string& lastPart) {
  std::string database, owner;
  GetTriplet(name, objectName, database, owner, lastPart);
  // For a star, the part before it becomes the column stem; a star with an empty stem gives "*"
  // only when emptyQualifierIsStar, otherwise ".*".
  std::string column = lastPart == "*" ? owner : lastPart;
  StripDelimiters(column, false, true);
  if (lastPart != "*") return column;
  return column.empty() && emptyQualifierIsStar ? "*" : column + ".*";
}

}  // namespace

// ---- The state of one select list ----

struct ResultSetReader::SelectListScan {
  std::string_view rest;   // the select list from the column in hand on
  std::string_view after;  // the text after the column in hand
  // Set by INTO or a variable assignment; ReadResultSet returns it.
  bool notResultSet = false;
  bool fromReached = false;
  bool intoReached = false;
  bool stopped = false;  // a form stopped the reading
  // The item in hand ends the list, which ends the ReadColumns loop.
  bool lastColumn = false;
  bool skip = false;  // columns after a variable assignment are not added
  int32_t items = 0;  // the items of the list read so far, the one in hand included
};

// ---- Public entry points ----

bool ParseResultSet(ResultSet& rs, std::string_view text, const std::string& objectName) {
  return ResultSetReader(objectName, text).ParseResultSet(rs, text);
}

void AdjustFromAliasesOnResultSets(ResultSet& rs, std::string_view fromText, const std::string& objectName,
                                   bool keepStars) {
  ResultSetReader(objectName, fromText).AdjustFromAliasesOnResultSets(rs, fromText, keepStars);
}

void AddColumn(ResultSet& rs, const std::string& name, const std::string& description, const std::string& objectName,
               bool skip) {
  WithPrefix("ResultSet::AddColumn::", [&] {
    // Skipped columns return before any logging or warning.
    if (skip) return;
    if (LevelOn(LogColumns))
      WriteLog("Column [" + name + "] added to result set for object [" + objectName + "]", LogColumns);
    std::string column = name;
    const std::string trimmed = vb::Trim(column);
    // One-character names other than "*" draw a warning but are still added.
    if (trimmed.size() < 2 && trimmed != "*")
      Warn(rs, "Column [" + name + "] was possibly misread, but will be added in object [" + objectName + "]");
    if (EndsWith(column, ";")) column = vb::Trim(std::string_view(column).substr(0, column.size() - 1));

    std::string lastPart;
    // Branch order matters. A variable becomes unnamed, and a quoted or bracketed name keeps its
    // last part. Anything with a parenthesis, or that is not a plain name, becomes unnamed. A
    // plain dotted name keeps its last part.
    if (StartsWith(column, "@")) {
      column = UnnamedColumn(rs, column, objectName);
    } else if (StartsWithQuoteOrBracket(column)) {
      column = TripletColumn(column, objectName, false, lastPart);
    } else if (column.find('(') != std::string::npos || !NamesAColumn(vb::Trim(column))) {
      column = UnnamedColumn(rs, column, objectName);
    } else {
      column = TripletColumn(column, objectName, true, lastPart);
    }

    // If the triplet yields nothing, the raw last part is used; the column is dropped only when
    // both are empty.
    if (column.empty()) {
      if (lastPart.empty()) {
        Warn(rs, "Object [" + objectName +
                     "] contains a result set column which parses as NULL.  This column was not added.");
        return;
      }
      column = lastPart;
    }
    Attributes& columns = *rs.Columns;
    // A duplicate gets the count plus one: adding "id" to three columns that already include it
    // gives "id #4".
    if (columns.Exists(column)) {
      const std::string renamed = column + " #" + std::to_string(columns.Count() + 1);
      Warn(rs,
           "Adding duplicate column [" + column + "] converted to [" + renamed + "] in object [" + objectName + "]");
      column = renamed;
    }
    columns.Add(column, description);
  });
}

// ---- ParseResultSet ----

bool ResultSetReader::ParseResultSet(ResultSet& rs, std::string_view text) {
  if (!Enter()) return false;
  return Nested("ResultSet::ParseResultSet::$", [&] { return ReadResultSet(rs, text); });
}

bool ResultSetReader::ReadResultSet(ResultSet& rs, std::string_view text) {
  if (text.empty()) return false;
  RegexMatch head;
  // The head match fixes where the first item starts; when nothing matches, the miss is logged and
  // the result is still true.
  if (!Regex(kSelectHead, RxIgnoreCase).MatchAt(text, 0, head)) {
    WriteLog("Searching for detail elements of select statement for object [" + object_ + "] returned no matches.",
             LogAlways);
    return true;
  }
  SelectListScan s;
  s.rest = After(text, static_cast<size_t>(head.Length));
  ReadColumns(rs, s);
  // Past kMaxColumns neither the rest of the list nor its FROM is read.
  if (columnsExceeded_) return true;
  FindFromAfterList(s);
  ReadClausesAfterList(rs, s);
  return s.notResultSet;
}

void ResultSetReader::ReadColumns(ResultSet& rs, SelectListScan& s) {
  while (!s.rest.empty() && !s.lastColumn) {
    // Once a variable assignment has been seen, every later item is still read to keep the place
    // but is not added.
    s.skip = s.notResultSet;
    std::string e = Expression(s.rest);
    // after is the trimmed text following the item, and it decides the item's form.
    s.after = TrimView(After(s.rest, e.size()));
    const std::string head = FirstFiveLower(e);
    if (head == "from") {
      s.fromReached = true;
      // after is reset to the list text so that FROM handling starts at the word FROM.
      s.after = s.rest;
      return;
    }
    // rest stays at INTO so ReadClausesAfterList can read the INTO word and the table name from
    // it.
    if (head == "into") {
      s.notResultSet = true;
      s.intoReached = true;
      return;
    }
    // An item in parentheses leaves its closing parenthesis in after; dropping it lets the form
    // test see what follows.
    if (StartsWith(s.rest, "(") && StartsWith(s.after, ")")) s.after.remove_prefix(1);
    const size_t paren = e.find('(');
    // The leading word, taken before any parenthesis, is checked for a statement keyword that ends
    // the SELECT.
    const std::string w = paren != std::string::npos ? vb::Trim(std::string_view(e).substr(0, paren)) : StartPhrase(e);
    if (IsCommand(w)) {
      s.stopped = true;
      return;
    }
    // A lone comma as an item means the reading lost its place, so the list is given up and not
    // treated as a result set.
    if (e == ",") {
      Warn(rs, "Checking result sets... Loss of syncronization in object [" + object_ +
                   "]. Result set will not be added due to inability to validate.");
      s.notResultSet = true;
      s.stopped = true;
      return;
    }
    // The count includes the item in hand and is checked before the item is added.
    if (!CountColumn(s)) return;
    ReadColumnForm(rs, s, std::move(e));
    if (s.stopped || s.fromReached || s.intoReached) return;
    const std::string_view next = DropLeadingComma(s.after);
    // Every form consumes text; a reading that stands still would never end.
    if (next.size() >= s.rest.size()) return;
    s.rest = next;
  }
}

void ResultSetReader::ReadColumnForm(ResultSet& rs, SelectListScan& s, std::string e) {
  // The text after the item picks the form: "=" means an assignment or "alias = value", "," a
  // plain column, "as " an AS alias, and anything else a trailing alias or the last column. "as"
  // needs the space, so "as[x]" goes to the trailing reader.
  if (StartsWith(s.after, "=")) {
    if (StartsWithIdentifierMark(e))
      ReadAssignedColumn(rs, s, e);
    else
      ReadEqualsAliasColumn(rs, s, e);
  } else if (StartsWith(s.after, ",")) {
    AddColumn(rs, DropFinalComma(std::move(e)), "", object_, s.skip);
  } else if (Lower(s.after.substr(0, 3)) == "as ") {
    ReadAsAliasColumn(rs, s);
  } else {
    ReadTrailingAliasColumn(rs, s, std::move(e));
  }
}

bool ResultSetReader::CountColumn(SelectListScan& s) {
  if (++s.items <= kMaxColumns) return true;
  // columnsExceeded_ belongs to the reader, so this message is logged at most once per reader.
  if (!columnsExceeded_)
    WriteLog("Select list of more than " + std::to_string(kMaxColumns) + " columns in object [" + object_ +
                 "].  The columns after the " + std::to_string(kMaxColumns) + "th are not read.",
             LogAlways);
  columnsExceeded_ = true;
  s.stopped = true;
  return false;
}

// "@v = value" (a variable assignment) or "'alias' = value".
void ResultSetReader::ReadAssignedColumn(ResultSet& rs, SelectListScan& s, const std::string& e) {
  // A variable makes the statement an assignment and adds nothing; a quoted alias becomes a
  // column.
  if (StartsWith(e, "@"))
    s.notResultSet = true;
  else
    AddColumn(rs, e, "", object_, s.skip);
  // Skips the "=" and reads the value as one expression.
  const std::string_view valueText = TrimView(After(s.after, 1));
  const std::string v = Expression(valueText);
  s.after = TrimView(After(valueText, v.size()));
  if (IsCaseWord(v)) {
    Warn(rs,
         "Checking result sets... Found variable assigned to case.  Variable added, but parsing will abort "
         "further testing due to CASE in object [" +
             object_ + "]");
    s.stopped = true;
    return;
  }
  // A comma after the value, or one ending it, means more items follow. Otherwise this item is the
  // last, and FROM or INTO must come next or the reading stops.
  if (StartsWith(s.after, ",") || EndsWith(v, ",")) return;
  s.lastColumn = true;
  if (!ReachFromOrInto(s)) s.stopped = true;
}

// After the last column: FROM starts the table list, INTO makes the statement fill a table.
bool ResultSetReader::ReachFromOrInto(SelectListScan& s) const {
  const std::string head = FirstFiveLower(s.after);
  if (IsFromWord(head)) {
    s.fromReached = true;
  } else if (IsIntoWord(head)) {
    s.intoReached = true;
    s.notResultSet = true;
    // rest points at INTO for the table-name reading that follows.
    s.rest = s.after;
  } else {
    return false;
  }
  return true;
}

// "alias = value".
void ResultSetReader::ReadEqualsAliasColumn(ResultSet& rs, SelectListScan& s, const std::string& e) {
  AddColumn(rs, e, "", object_, s.skip);
  const std::string_view valueText = TrimView(After(s.after, 1));
  const std::string v = Expression(valueText);
  // A value that uses up all the remaining text leaves nothing to continue with, so the reading
  // stops.
  if (v.size() >= valueText.size()) {
    s.stopped = true;
    return;
  }
  s.after = TrimView(After(valueText, v.size()));
  if (StartsWith(s.after, ",")) {
    s.after.remove_prefix(1);
  } else {
    s.lastColumn = true;
    ReachFromOrInto(s);
  }
  // The column stays added; a CASE value only ends the reading of further columns.
  if (IsCaseWord(v)) {
    Warn(rs,
         "Checking result sets... Found variable assigned to case.  Variable added, but parsing will abort "
         "further testing due to CASE in object [" +
             object_ + "]");
    s.stopped = true;
  }
}

// "expression AS alias".
void ResultSetReader::ReadAsAliasColumn(ResultSet& rs, SelectListScan& s) {
  // Skips the two letters of AS and reads the alias as one expression.
  const std::string_view aliasText = TrimView(After(s.after, 2));
  std::string a = Expression(aliasText);
  s.after = TrimView(After(aliasText, a.size()));
  // An alias in parentheses leaves its closing parenthesis behind, which is dropped.
  if (StartsWith(aliasText, "(") && StartsWith(s.after, ")")) s.after = TrimView(After(s.after, 1));
  if (StartsWith(s.after, "@")) {
    s.notResultSet = true;
  } else if (StartsWithQuoteOrBracket(a)) {
    AddColumn(rs, a, "", object_, s.skip);
  } else if (StartsWith(s.after, ",")) {
    s.after.remove_prefix(1);
    AddColumn(rs, a, "", object_, s.skip);
  } else if (!EndsWith(a, ",")) {
    AddColumn(rs, a, "", object_, s.skip);
    s.lastColumn = true;
    ReachFromOrInto(s);
  } else {
    // An alias that carries its own trailing comma is added without it.
    AddColumn(rs, DropFinalComma(std::move(a)), "", object_, s.skip);
  }
}

// "expression alias", "expression," or the last column before FROM or INTO.
void ResultSetReader::ReadTrailingAliasColumn(ResultSet& rs, SelectListScan& s, std::string e) {
  if (EndsWith(e, ",")) {
    AddColumn(rs, DropFinalComma(std::move(e)), "", object_, s.skip);
    return;
  }
  if (s.after.empty() || StartsWith(s.after, ";")) {
    // The statement ends after this column: a variable without "=" is a value returned, not assigned.
    AddColumn(rs, e, "", object_, s.skip);
    s.stopped = true;
    return;
  }
  // The next expression is either the alias of e or the word that ends the list.
  const std::string n = Expression(s.after);
  const size_t paren = n.find('(');
  const std::string m = paren != std::string::npos ? vb::Trim(std::string_view(n).substr(0, paren)) : StartPhrase(n);
  if (vb::EqualsNoCase(m, "from")) {
    // A CASE before FROM has no alias; the mark makes it an unnamed column.
    if (vb::EqualsNoCase(StartPhrase(e), "case")) e = "@" + e;
    AddColumn(rs, e, "", object_, s.skip);
    s.fromReached = true;
    return;
  }
  if (IsCommand(m)) {
    AddColumn(rs, e, "", object_, s.skip);
    s.stopped = true;
    return;
  }
  // Keeps the text from n onward, for ReadLastTrailingColumn when n proves to be INTO or FROM.
  const std::string_view fromN = s.after;
  if (!n.empty()) {
    // n replaces e as the column, so "price p," is added as "p".
    e = n;
    s.after = TrimView(After(s.after, n.size()));
  }
  if (StartsWithIdentifierMark(e)) {
    e = DropFinalComma(std::move(e));
    if (StartsWith(e, "@"))
      s.notResultSet = true;
    else
      AddColumn(rs, e, "", object_, s.skip);
  } else if (EndsWith(e, ",")) {
    AddColumn(rs, DropFinalComma(std::move(e)), "", object_, s.skip);
  } else if (StartsWith(s.after, ",")) {
    AddColumn(rs, e, "", object_, s.skip);
  } else {
    // When no alias was read, e still starts at rest.
    ReadLastTrailingColumn(rs, s, e, n.empty() ? s.rest : fromN);
  }
}

// fromE: the select-list text that starts with e.
void ResultSetReader::ReadLastTrailingColumn(ResultSet& rs, SelectListScan& s, const std::string& e,
                                             std::string_view fromE) {
  // Whatever follows, this item ends the list.
  s.lastColumn = true;
  const std::string head = FirstFiveLower(s.after);
  const std::string eHead = FirstFiveLower(e);
  // FROM after the alias adds it as a column; INTO after it makes the statement fill a table and
  // leaves rest at INTO.
  if (IsFromWord(head)) {
    AddColumn(rs, e, "", object_, s.skip);
    s.fromReached = true;
  } else if (IsIntoWord(head)) {
    s.intoReached = true;
    s.notResultSet = true;
    s.rest = s.after;
  } else if (IsIntoWord(eHead)) {
    // "a INTO #t FROM u": the alias read was the word INTO; the statement fills a table.
    s.intoReached = true;
    s.notResultSet = true;
    s.rest = fromE;
  } else if (IsFromWord(eHead)) {
    s.fromReached = true;
    s.after = fromE.substr(0, e.size());
  } else {
    // With neither FROM nor INTO in sight, the item is still added and reading stops.
    Warn(rs, "Checking result sets... Non deterministic assignment status for expression [" + e + "] in object [" +
                 object_ + "].  Expression will be added as a column.");
    AddColumn(rs, e, "", object_, s.skip);
    s.stopped = true;
  }
}

void ResultSetReader::FindFromAfterList(SelectListScan& s) const {
  if (s.notResultSet || s.fromReached || s.intoReached) return;
  // After a loop that set no flag, a FROM standing alone in rest, or in after when no "=" comes
  // first, still counts as FROM reached.
  if (IsFromWord(SoloWordLower(s.rest)) || (!StartsWith(s.after, "=") && IsFromWord(SoloWordLower(s.after))))
    s.fromReached = true;
}

void ResultSetReader::ReadClausesAfterList(ResultSet& rs, SelectListScan& s) {
  // Only the FROM branch passes keepStars false, so only a result set has its star columns
  // expanded.
  if (s.fromReached) {
    s.after = DropLeadingComma(s.after);
    if (Lower(s.after.substr(0, 4)) != "from")
      WriteLog("Command alias mismatch [" + Excerpt(s.after) + "] in [" + object_ + "]", LogAlways);
    AdjustFromAliasesOnResultSets(rs, s.after, false);
  } else if (s.notResultSet && s.intoReached) {
    // The first expression in rest is the word INTO and the second is the target table, recorded
    // as InsertedTable; the text after it is handled as the FROM part.
    const std::string into = Expression(s.rest);
    const std::string_view tableText = TrimView(After(s.rest, into.size()));
    const std::string table = Expression(tableText);
    rs.InsertedTable = table;
    AdjustFromAliasesOnResultSets(rs, TrimView(After(tableText, table.size())), true);
  } else if (s.notResultSet && !s.stopped) {
    // A variable assignment that was not stopped still has its FROM text parsed, keeping stars.
    s.after = DropLeadingComma(s.after);
    if (!s.after.empty() && Lower(s.after.substr(0, 4)) != "from")
      WriteLog("Local command alias mismatch [" + Excerpt(s.after) + "] in [" + object_ + "]", LogAlways);
    AdjustFromAliasesOnResultSets(rs, s.after, true);
  }
}

// ---- AdjustFromAliasesOnResultSets ----

void ResultSetReader::AdjustFromAliasesOnResultSets(ResultSet& rs, std::string_view fromText, bool keepStars) {
  WithPrefix(
      "ResultSet::AdjustFromAliasesOnResultSets::$", [&] { return "$ Object: " + object_; },
      [&] {
        FreshAliasLists aliases(rs.CaseSensitive());
        // Skips the first four characters, the word FROM, and parses the table list into fresh
        // alias lists.
        ParseTableDetails(rs, TrimView(After(fromText, 4)), aliases.Lists);
        if (!keepStars) ReplaceStarColumns(rs, aliases.Primary);
      });
}

void ResultSetReader::ReplaceStarColumns(ResultSet& rs, const Attributes& aliases) const {
  Attributes& columns = *rs.Columns;
  // Columns are copied first because the loop removes and adds entries in the collection it would
  // otherwise be walking.
  std::vector<std::pair<std::string, std::string>> snapshot;
  for (const auto& item : columns) snapshot.emplace_back(item->Key, item->Value);
  for (const auto& [name, description] : snapshot) {
    if (!EndsWith(name, "*")) continue;
    // A bare "*" becomes one column per primary alias entry, named by the entry's value plus ".*"
    // and sharing the description; with no aliases it stays as it is.
    if (name == "*") {
      if (aliases.Count() == 0) continue;
      columns.Remove(name);
      for (const auto& alias : aliases) {
        columns.Add(alias->Value + ".*", description);
        if (LevelOn(LogAliases)) WriteLog("Generic select replace with alias [" + alias->Value + "].", LogAliases);
      }
      continue;
    }
    // For "o.*", the qualifier is looked up among the alias keys, and the column becomes the
    // matching value plus ".*". An unknown qualifier leaves the column as it is.
    const std::string qualifier = GetAlias(name, object_);
    if (aliases.Exists(qualifier)) {
      const std::string table = aliases.Item(qualifier)->Value;
      columns.Remove(name);
      columns.Add(table + ".*", description);
      if (LevelOn(LogAliases))
        WriteLog("Found table [" + table + "] for table alias of [" + qualifier + "].", LogAliases);
    } else if (LevelOn(LogAliases)) {
      WriteLog("Attempt to locate alias [" + qualifier + "] failed.", LogAliases);
    }
  }
}

}  // namespace tessary::analysis
