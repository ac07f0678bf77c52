/*
 * Reads the FROM clause of a statement into data sources, and the sub-queries of its WHERE clause.
 * Each public entry point builds a ResultSetReader for one call. ReadTableList takes one table
 * expression per turn, and ApplyTableRule picks a rule from that expression and the identifier
 * after it. The rule stores the table under its alias in the current list, which MoveToUnion
 * switches from Primary to Secondary after a UNION. Derived tables and sub-queries are parsed as
 * separate ResultSets through ParseResultSet, and join groups recurse with discarded alias lists.
 * AddDataSources then copies the alias lists into rs's DataSources, and a WHERE clause that ends
 * the list goes to ProcessWhereClause.
 */
#include "analysis/DataSources.h"

#include <algorithm>

#include "analysis/ResultSetReader.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "sqltext/Expressions.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

using namespace rstext;

namespace {

// JOIN with its kind, or CROSS APPLY / OUTER APPLY: what joins the next table of a list.
constexpr const char* kJoinPhrase =
    "^(((\\bcross\\s+)*|(\\binner\\s+)*|^(\\bleft\\s+|\\bright\\s+|\\bfull\\s+)*(\\bouter\\s+)*)*\\bjoin|"
    "(cross|outer)\\s+apply)\\b";
// A table hint, WITH (NOLOCK), after a table's alias.
constexpr const char* kTableHint = "^with\\s*\\(";
// Comparison operators, including the "*=" and "=*" forms, optionally followed by ANY, SOME or
// ALL, and also BETWEEN, IS NULL and EXISTS with an optional NOT. It is anchored, so
// PredicateLength only matches an operator that stands right at the start of the text after an
// operand.
constexpr const char* kComparison =
    "^((\\s*=\\s*|\\s*<\\s*>\\s*|\\s*!\\s*=\\s*|\\s*>\\s*|\\s*>\\s*=\\s*|\\s*!\\s*>\\s*|\\s*<\\s*|\\s*<\\s*=\\s*|"
    "\\s*!\\s*<\\s*|\\s*\\*\\s*=\\s*|\\s*=\\s*\\*\\s*)(any\\s+|some\\s+|all\\s+)*|\\s+(not\\s+)?between\\s+|"
    "\\s+is\\s+(not\\s+)?null\\s+|\\s+(not\\s+)?exists\\s+)";
// Not anchored: every place where a SELECT begins. CheckAdditionalResultSets reads a sub-query
// only from the "(select" and " select " forms; the UNION and GRANT forms trim to text starting
// with "u" or "g" and are skipped.
constexpr const char* kSubQuery =
    "\\(\\s*select\\s+|\\s+select\\s+|\\s+union\\s+(all\\s+)?select\\s+|\\bgrant\\s+select\\s+";

// "(VALUES (1, 2), (3, 4))": a derived table whose rows the statement writes out.
bool IsRowConstructor(const std::string& group) {
  // Only a group that starts with "(" can hold a row constructor.
  if (!StartsWith(group, "(")) return false;
  const std::string_view inside = TrimView(std::string_view(group).substr(1));
  // The character after "values" must be a space, "(", CR or LF, so "(valuesx" is rejected. When
  // the text is shorter than six characters the comparison fails first, so inside[6] is never read
  // out of range.
  return Lower(inside.substr(0, 6)) == "values" &&
         (inside.size() == 6 || std::string_view(" (\r\n").find(inside[6]) != std::string_view::npos);
}

// Length of the match of an anchored pattern at the start of text; 0 when none.
size_t LeadingMatch(const char* pattern, std::string_view text) {
  RegexMatch m;
  // A match of length zero reads the same as no match; none of the anchored patterns used here can
  // match empty text.
  return Regex(pattern, RxIgnoreCase).MatchAt(text, 0, m) ? static_cast<size_t>(m.Length) : 0;
}

bool IsOneOf(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

bool IsPredicateWord(const std::string& w) {
  return IsOneOf(w, {"and", "or", "not", "is", "between", "like", "in", "exists"});
}

bool IsJoinWord(const std::string& w) {
  return IsOneOf(w, {"on", "inner", "outer", "right", "left", "full", "join", "cross"});
}

// A word that ends a table list: a statement keyword or a clause that follows the list.
bool EndsTableList(const std::string& x) {
  // IsCommand gets the word as written, while the clause words are compared lower-cased.
  return IsCommand(x) ||
         IsOneOf(Lower(x), {"order", "where", "group", "having", "option", "for", "except", "intersect"});
}

// The remembered value under key, or what read gives, remembered.
template <class Map, class Key, class Read>
const typename Map::mapped_type& Remembered(Map& map, Key key, const Read& read) {
  // When the key is known, read is never called.
  if (const auto known = map.find(key); known != map.end()) return known->second;
  auto value = read();  // may remember the sub-queries inside this one first
  return map.emplace(std::move(key), std::move(value)).first->second;
}

// Counts spaces only; a tab or line break ends the run.
size_t LeadingBlanks(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

}  // namespace

// ---- Public entry points ----

void ParseTableDetails(ResultSet& rs, std::string_view text, const std::string& objectName, Attributes& primary,
                       Attributes& secondary, Attributes& rowsets) {
  AliasLists lists{primary, secondary, rowsets};
  ResultSetReader(objectName, text).ParseTableDetails(rs, text, lists);
}

void ProcessWhereClause(ResultSet& rs, std::string_view text, const std::string& objectName) {
  ResultSetReader(objectName, text).ProcessWhereClause(rs, text);
}

void CheckAdditionalResultSets(ResultSet& rs, std::string_view text, const std::string& objectName) {
  ResultSetReader(objectName, text).CheckAdditionalResultSets(rs, text);
}

int32_t LocateUnionMarker(std::string_view text, const std::string& objectName) {
  return WithPrefix(
      "ResultSet::LocateUnionMarker::$", [&] { return "$ Object: " + objectName; },
      [&] {
        // The comparison is case-insensitive, and the result is 1-based; a result of 0 means no "
        // select " was found.
        const int32_t select = vb::InStr(1, text, " select ", vb::Compare::Text);
        if (select == 0) return 0;
        const std::string_view before = text.substr(0, static_cast<size_t>(select));
        // A UNION counts only before that first SELECT, either as " union " or at the very start
        // of the text. For "x union select a from t", " select " is at position 8, the text before
        // it holds " union ", and the result is 17, where " from " begins.
        if (vb::InStr(1, before, " union ", vb::Compare::Text) == 0 && HeadLower(text, 6) != "union") return 0;
        return vb::InStr(select, text, " from ", vb::Compare::Text);
      });
}

std::string ParsePredicate(std::string_view text, const std::string& objectName) {
  return std::string(text.substr(0, ResultSetReader(objectName).PredicateLength(text)));
}

size_t ResultSetReader::PredicateLength(std::string_view text) const {
  return WithPrefix(
      "ResultSet::ParsePredicate::$", [&] { return "$ Object: " + object_; },
      [&] {
        const ResultSetReader& toolkit = *this;
        const std::string& objectName = object_;
        // consumed grows by whole operands, operators and connecting words until an operand is
        // followed by something that is none of these.
        size_t consumed = 0;
        while (consumed < text.size()) {
          // A leading "=" with its blanks is stepped over before the operand is read.
          if (text[consumed] == '=') consumed += 1 + LeadingBlanks(text.substr(consumed + 1));
          const std::string_view cur = text.substr(consumed);
          std::string o = toolkit.Expression(cur);
          // Dropping the trailing "*" makes rStart stop before it, so the "*=" form can still be
          // matched in r.
          if (EndsWith(o, "*")) o = vb::Trim(std::string_view(o).substr(0, o.size() - 1));
          const size_t rStart = consumed + o.size() + LeadingBlanks(After(cur, o.size()));
          const std::string_view r = TrimView(After(text, rStart));
          // Operand then operator: consume through the operator and read the right-hand operand on
          // the next turn.
          if (const size_t op = LeadingMatch(kComparison, r)) {
            consumed = rStart + op;
            continue;
          }
          const std::string v = Lower(toolkit.Expression(r));
          const std::string w = toolkit.SoloWordLower(v);
          // AND, OR, NOT and the like join another condition on, so the scan goes on after the
          // word.
          if (IsPredicateWord(w)) {
            consumed = rStart + v.size();
            consumed += LeadingBlanks(After(text, consumed));
            continue;
          }
          if (w == "collate") {
            if (LevelOn(LogPredicates))
              WriteLog("Collation found in predicate with expression [" + o + "] in object [" + objectName + "].",
                       LogPredicates);
            // Skips COLLATE and the collation name after it.
            const size_t nameStart = rStart + v.size() + LeadingBlanks(After(r, v.size()));
            consumed = nameStart + toolkit.Expression(After(text, nameStart)).size();
            consumed += LeadingBlanks(After(text, consumed));
            continue;
          }
          const std::string oWord = toolkit.SoloWordLower(o);
          // A condition that starts with a word such as NOT: only that word is consumed before
          // reading on. EXISTS is left out of this rule.
          if (IsPredicateWord(oWord) && oWord != "exists") {
            consumed = rStart;
            continue;
          }
          // A statement keyword stays out of the predicate, so the next statement keeps it.
          if (!IsCommand(o)) consumed += o.size() + 1;
          if (!v.empty() && LevelOn(LogPredicates))
            WriteLog(
                "Predicate terminator [" + v + "] found with expression [" + o + "] in object [" + objectName + "].",
                LogPredicates);
          break;
        }
        // The extra character added at the end can run past the text, hence the clamp.
        return std::min(consumed, text.size());
      });
}

// ---- ParseTableDetails ----

struct ResultSetReader::TableExpression {
  std::string table;       // the table expression, delimiters removed
  std::string name;        // its identifier, delimiters removed ("[dbo].[Order Details]" -> "dbo.Order Details")
  std::string identifier;  // its formatted identifier, lower-cased
  std::string next;        // the formatted identifier of the text after it
  // What the rules compare against, such as "as", "on", "with", "where" or "union".
  std::string nextLower;
  // A JOIN or APPLY phrase comes straight after the expression.
  bool joinFollows = false;
  bool grouped = false;  // a parenthesised group
};

struct ResultSetReader::TableScan {
  // All three lists live for the whole table list, including across a UNION.
  AliasLists& lists;
  // Where AddTable writes: Primary until MoveToUnion, Secondary after it.
  Attributes* current;
  // The text not yet read. Each rule moves it forward, and it becomes the next turn's text.
  std::string_view rest;
  bool ended = false;
  // Set only by MoveToUnion during this turn. The rest then starts a new table list, so the hint,
  // comma and stall steps are skipped.
  bool movedToUnion = false;
};

void ResultSetReader::ParseTableDetails(ResultSet& rs, std::string_view text, AliasLists& lists) {
  // When Enter refuses, nothing is read and no data sources are added.
  if (!Enter()) return;
  Nested("ResultSet::ParseTableDetails::$", [&] { ReadTableList(rs, text, lists); });
}

void ResultSetReader::ReadTableList(ResultSet& rs, std::string_view text, AliasLists& lists) {
  TableScan s{lists, &lists.Primary, {}};
  while (!text.empty() && !s.ended) {
    // A join phrase is stepped over, so "INNER JOIN b" reads b as the next table.
    if (const size_t join = LeadingMatch(kJoinPhrase, text)) {
      text = TrimView(After(text, join));
      continue;
    }
    TableExpression t;
    t.table = Expression(text);
    s.rest = TrimView(After(text, t.table.size()));
    s.movedToUnion = false;
    t.joinFollows = LeadingMatch(kJoinPhrase, s.rest) > 0;
    t.identifier = Lower(FormattedIdentifier(t.table));
    t.next = FormattedIdentifier(s.rest);
    t.nextLower = Lower(t.next);
    t.name = FormattedIdentifier(t.table);
    StripDelimiters(t.name, false, true);
    StripDelimiters(t.table, false, true);
    t.grouped = StartsWith(t.table, "(");
    ApplyTableRule(rs, s, t);
    if (!s.ended && !s.movedToUnion) SkipTableHints(s);
    if (!s.ended && !s.movedToUnion) {
      // A comma continues the list. A join word is left for the next turn, where the join phrase
      // or the "on" rule consumes it. Anything else either starts a UNION continuation or ends the
      // list.
      if (StartsWith(s.rest, ","))
        s.rest = TrimView(After(s.rest, 1));
      else if (!(!s.rest.empty() && IsJoinWord(SoloWordLower(s.rest))) && !MoveToUnion(s))
        s.ended = true;
    }
    // Every rule consumes text; a table list that stands still would never end.
    if (!s.movedToUnion && s.rest.size() >= text.size()) s.ended = true;
    text = s.rest;
  }
  // Runs whether the list ended normally or ran out of text.
  AddDataSources(rs, lists);
  // Only a list that ended on a WHERE clause has its sub-queries read.
  if (s.ended && !s.rest.empty() && Lower(StartPhrase(s.rest)) == "where") ProcessWhereClause(rs, s.rest);
}

// Rules are tried in order, so a derived table wins over every other rule. For "Orders o, Lines
// l", "Orders" followed by "o" reaches ReadAliasOrEnd, which adds key "o" for Orders; the comma
// step then moves on to "Lines l".
void ResultSetReader::ApplyTableRule(ResultSet& rs, TableScan& s, TableExpression& t) {
  if (t.identifier.find("select ") != std::string::npos || IsRowConstructor(t.table)) {
    ReadDerivedTable(rs, s, t);
  } else if (t.identifier == "union") {
  } else if (t.nextLower == "union") {
    // "ON" read as an expression before a UNION is not a table.
    if (t.identifier != "on") AddTable(s, t.table, t);
    if (!MoveToUnion(s)) {
      WriteLog("Following expression [" + t.table + "] in [" + object_ +
                   "] a union was detected, but no table list was found.  Parsing errors may result.",
               LogAlways);
      s.ended = true;
    }
  } else if (t.identifier == "on") {
    // The ON word was read as the expression; its condition is skipped up to where PredicateLength
    // says it ends.
    s.rest = TrimView(After(s.rest, PredicateLength(s.rest)));
  } else if (t.joinFollows || t.nextLower == "where" || EndsWith(t.table, ",") || StartsWith(s.rest, ",") ||
             s.rest.empty()) {
    // A trailing comma belongs to the list, not to the table name.
    if (EndsWith(t.table, ",")) t.table = vb::Trim(std::string_view(t.table).substr(0, t.table.size() - 1));
    if (t.grouped) {
      ReadJoinGroup(rs, t.table);
    } else {
      AddTable(s, t.table, t);
      // Nothing follows the table, so the table is its own key and the list is over.
      if (s.rest.empty()) {
        if (LevelOn(LogAliases))
          WriteLog("Zero length match for column alias for table expression [" + t.table + "] in [" + object_ +
                       "].  Table expression will be added as alias.",
                   LogAliases);
        s.ended = true;
      }
    }
  } else if (t.nextLower == "with") {
    AddTable(s, t.table, t);
    // Drops the one expression that begins with WITH from the rest.
    s.rest = TrimView(After(s.rest, Expression(s.rest).size()));
  } else if (t.nextLower == "on") {
    AddTable(s, t.table, t);
    // Skips the ON word and then its condition.
    const std::string_view condition = TrimView(After(s.rest, t.next.size()));
    s.rest = TrimView(After(condition, PredicateLength(condition)));
  } else if (t.nextLower == "as") {
    // "table AS alias": the alias becomes the key, and the table name is its value.
    const std::string_view aliasText = TrimView(After(s.rest, t.next.size()));
    const std::string alias = Expression(aliasText);
    s.rest = TrimView(After(aliasText, alias.size()));
    AddTable(s, alias, t);
    if (LevelOn(LogAliases))
      WriteLog("Column alias found as [" + alias + "] for table [" + t.table + "] in [" + object_ + "]", LogAliases);
  } else {
    ReadAliasOrEnd(s, t);
  }
}

// "WITH (NOLOCK)" after an alias belongs to the table: the list goes on after it.
void ResultSetReader::SkipTableHints(TableScan& s) const {
  while (const size_t hint = LeadingMatch(kTableHint, s.rest)) {
    int32_t end = 0;
    // hint - 1 starts the view at the "(" the pattern ended on, so GetParenValue sees the whole
    // group. An end of 0 means the group is not closed, and the hint is left in place.
    GetParenValue(After(s.rest, hint - 1), true, end);
    if (end == 0) return;
    s.rest = TrimView(After(s.rest, hint - 1 + static_cast<size_t>(end)));
  }
}

// A derived table "(SELECT ...) alias": its data sources become rowsets; the alias is not kept.
void ResultSetReader::ReadDerivedTable(ResultSet& rs, TableScan& s, const TableExpression& t) {
  // A derived table's alias is read and dropped, with or without AS.
  if (t.nextLower == "as") {
    const std::string_view aliasText = TrimView(After(s.rest, t.next.size()));
    s.rest = TrimView(After(aliasText, Expression(aliasText).size()));
  } else {
    const std::string x = Expression(s.rest);
    // A clause word after the group is no alias: the list ends there, after checking for a UNION
    // continuation.
    if (EndsTableList(x)) {
      MoveToUnion(s);
      s.ended = true;
    } else {
      s.rest = TrimView(After(s.rest, x.size()));
    }
  }
  if (IsRowConstructor(t.table)) return;  // its rows are written out: no data source
  const std::string_view table = TrimView(t.table);
  // Only a group that opens and closes with parentheses can be parsed as a statement.
  if (table.size() < 2 || !StartsWith(table, "(") || !EndsWith(table, ")")) {
    WriteLog("Rowset error in [" + object_ + "] ", LogAlways);
    return;
  }
  ResultSet inner;
  // The inner parse copies case sensitivity and silent mode, so the text alone decides its result.
  inner.SetCaseSensitive(rs.CaseSensitive());
  inner.SilentMode = rs.SilentMode;
  ParseResultSet(inner, table.substr(1, table.size() - 2));
  // For "(SELECT a FROM t) d", the inner parse of "SELECT a FROM t" gives t, and t goes into
  // Rowsets.
  for (const auto& source : *inner.DataSources) s.lists.Rowsets.Add(source->Name, source->Description);
}

// Rule 9: "table alias", or a table that ends the list.
void ResultSetReader::ReadAliasOrEnd(TableScan& s, const TableExpression& t) {
  if (t.grouped && LevelOn(LogAliases))
    WriteLog("Processing grouped join for expression [" + Excerpt(s.rest) + "] in object [" + object_ + "].",
             LogAliases);
  const std::string x = Expression(s.rest);
  if (EndsTableList(x)) {
    // A table followed by a clause word has no alias, so it is keyed by itself.
    AddTable(s, t.table, t);
    MoveToUnion(s);
    s.ended = true;
    return;
  }
  const std::string y = FormattedIdentifier(x);
  // x is consumed whether it proves to be an alias or not.
  s.rest = TrimView(After(s.rest, x.size()));
  // A statement keyword or WITH is not an alias, so the table is keyed by its own expression.
  if (IsCommand(y) || Lower(y) == "with") {
    AddTable(s, t.table, t);
    return;
  }
  AddTable(s, y, t);
  if (LevelOn(LogAliases))
    WriteLog("Column alias shortcut found as [" + y + "] for table [" + t.table + "] in [" + object_ + "]", LogAliases);
}

// "(a JOIN b ON ...)": its tables are data sources of this record; its aliases are not kept.
void ResultSetReader::ReadJoinGroup(ResultSet& rs, const std::string& group) {
  int32_t end = 0;
  const std::string inside = GetParenValue(group, false, end);
  // The recursive parse adds the group's tables to rs through its own AddDataSources; the aliases
  // it collects are not kept.
  FreshAliasLists discarded(rs.CaseSensitive());
  ParseTableDetails(rs, inside, discarded.Lists);
}

void ResultSetReader::AddTable(TableScan& s, const std::string& key, const TableExpression& t) const {
  // The value is always the cleaned table name, whatever key the rule chose.
  s.current->Add(key, t.name);
}

bool ResultSetReader::MoveToUnion(TableScan& s) const {
  const int32_t marker = LocateUnionMarker(s.rest, object_);
  if (marker == 0) return false;
  // Skips past " from " (marker is 1-based), so the Secondary list starts with the tables of the
  // SELECT after the UNION.
  s.rest = TrimView(After(s.rest, static_cast<size_t>(marker) + 5));
  s.current = &s.lists.Secondary;
  s.movedToUnion = true;
  return true;
}

// A name that cleans to nothing (the pieces of a dynamic-SQL string) would be an empty row.
void ResultSetReader::AddDataSource(ResultSet& rs, const std::string& name, const char* list) const {
  // Names that clean to nothing are never added.
  if (CleanName(name).empty()) return;
  rs.DataSources->Add(name, "", "");
  if (LevelOn(LogAliases))
    WriteLog(std::string(list) + " [" + name + "] added as data source in [" + object_ + "].", LogAliases);
}

void ResultSetReader::AddDataSources(ResultSet& rs, const AliasLists& lists) const {
  // Primary and Secondary give the table names stored as values; Rowsets give the source names
  // stored as keys.
  for (const auto& e : lists.Primary) AddDataSource(rs, e->Value, "Primary alias");
  for (const auto& e : lists.Secondary) AddDataSource(rs, e->Value, "Secondary alias");
  for (const auto& e : lists.Rowsets) AddDataSource(rs, e->Key, "Rowset or sub-query alias");
}

// ---- WHERE clause ----

void ResultSetReader::ProcessWhereClause(ResultSet& rs, std::string_view text) {
  WithPrefix(
      "ResultSet::ProcessWhereClause::$", [&] { return "$ Object: " + object_; },
      [&] {
        const std::string head = HeadLower(text, 6);
        std::string_view condition = text;
        // The six characters cover "where" with the space or "(" that follows it.
        if (head == "where" || head == "where(") {
          condition = TrimView(After(text, 6));
          // "WHERE CURRENT OF" names a cursor position, not a condition.
          if (SoloWordLower(condition) == "current") {
            if (LevelOn(LogPredicates))
              WriteLog("Found positioned cursor update in [" + object_ + "].  Where clause not processed.",
                       LogPredicates);
            return;
          }
        }
        const size_t predicate = PredicateLength(condition);
        // Only the search condition is searched for sub-queries, not any clause that follows it.
        if (predicate > 0) CheckAdditionalResultSets(rs, condition.substr(0, predicate));
      });
}

void ResultSetReader::CheckAdditionalResultSets(ResultSet& rs, std::string_view text) {
  WithPrefix(
      "ResultSet::CheckAdditionalResultSets::$", [&] { return "$ Object: " + object_; },
      [&] {
        for (const auto& m : Regex(kSubQuery).Execute(text)) {
          // Gives the host a turn between sub-queries.
          if (yield_) yield_();
          const std::string v = Lower(vb::Trim(m.Value));
          const std::string_view from = After(text, static_cast<size_t>(m.FirstIndex));
          // A match trimmed to "select..." reads from there to the end of the text; "(select..."
          // reads only the inside of its group; any other match leaves the view empty.
          std::string_view subQuery;
          if (StartsWith(v, "s"))
            subQuery = from;
          else if (StartsWith(v, "("))
            subQuery = GroupInside(from);
          // A group that does not close yields nothing.
          if (subQuery.empty()) continue;
          // The pointers are to elements of the remembered vectors, which SubQuerySources owns.
          for (const LinkDetail& source : SubQuerySources(rs, subQuery)) rs.DataSources->AddLinkDetail(&source);
        }
      });
}

bool ResultSetReader::InRoot(std::string_view text) const {
  // True when text is a view into the statement text itself, judged by its addresses alone.
  return !root_.empty() && text.data() >= root_.data() && text.data() + text.size() <= root_.data() + root_.size();
}

std::string_view ResultSetReader::GroupInside(std::string_view from) {
  const bool inRoot = InRoot(from);
  if (inRoot) {
    const auto known = groupLengths_.find(from.data());
    // A remembered length is used only when the group, with both of its parentheses, fits inside
    // this view.
    if (known != groupLengths_.end() && known->second + 2 <= from.size()) return from.substr(1, known->second);
  }
  int32_t end = 0;
  const std::string inside = GetParenValue(from, false, end);
  if (end == 0) return {};
  // A balanced group ends at the same ")" whatever follows it; an unbalanced one depends on
  // where the text ends, so only balanced groups are remembered.
  const auto opens = std::count(inside.begin(), inside.end(), '(');
  if (inRoot && opens == std::count(inside.begin(), inside.end(), ')')) groupLengths_[from.data()] = inside.size();
  // Returns a view into from, not the copy, so the sub-query stays inside the root and can be
  // remembered by its place.
  return from.substr(1, inside.size());
}

// Every record one reader reads copies the flags of the first, so the text alone decides what a
// sub-query yields. Within the statement text a sub-query is known by its place (no hashing of
// long texts); elsewhere (inside the copy of a derived table) by its content.
const std::vector<LinkDetail>& ResultSetReader::SubQuerySources(const ResultSet& rs, std::string_view subQuery) {
  const auto read = [&] {
    ResultSet inner;
    inner.SetCaseSensitive(rs.CaseSensitive());
    inner.SilentMode = rs.SilentMode;
    ParseResultSet(inner, subQuery);
    std::vector<LinkDetail> sources;
    for (const auto& source : *inner.DataSources) sources.push_back(*source);
    return sources;
  };
  // Without remembering, the last result is held in unremembered_. The returned reference is valid
  // only until the next call.
  if (!RememberSubQueries) return unremembered_ = read();
  // Within the root, the start address and length identify the sub-query without comparing its
  // text.
  if (InRoot(subQuery)) return Remembered(placedSubQueries_, std::make_pair(subQuery.data(), subQuery.size()), read);
  // Outside the root, such as inside the copy of a derived table, the sub-query is keyed by its
  // text.
  return Remembered(copiedSubQueries_, std::string(subQuery), read);
}

}  // namespace tessary::analysis
