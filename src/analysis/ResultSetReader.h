#pragma once
// The reading of one SELECT statement: its select list (SelectList.cpp) and its FROM and WHERE
// clauses (DataSources.cpp). The two halves call each other for derived tables and sub-queries,
// so they share one reader that bounds the nesting and remembers sub-queries already read.
//
// Texts are string_views into the caller's statement text: a statement runs from its SELECT to
// the end of the procedure, and copying that tail for every column or table would make the
// reading of a long procedure quadratic.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/ErrorHandler.h"
#include "model/LinkDetails.h"
#include "model/ResultSets.h"

namespace tessary::inline analysis {

// The alias lists of one FROM clause (alias or table -> table name, in the order met).
struct AliasLists {
  Attributes& Primary;    // the tables before any UNION
  Attributes& Secondary;  // the tables of the SELECTs after a UNION
  Attributes& Rowsets;    // data source of a derived table -> its description
};

// Empty alias lists that follow a record's case rule.
struct FreshAliasLists {
  explicit FreshAliasLists(bool caseSensitive);
  Attributes Primary, Secondary, Rowsets;
  AliasLists Lists{Primary, Secondary, Rowsets};
  FreshAliasLists(const FreshAliasLists&) = delete;
  FreshAliasLists& operator=(const FreshAliasLists&) = delete;
};

class ResultSetReader {
 public:
  // Deeper sub-queries and parenthesised join groups are not read (one log line says so):
  // the reading recurses per level, and a generated or broken script must not exhaust the stack.
  static constexpr int kMaxNesting = 100;
  // SQL Server allows at most 4,096 columns in one select list, so a longer list is not valid
  // T-SQL: its reading stops there (one log line says so) instead of costing a record per column.
  static constexpr int32_t kMaxColumns = 4096;

  // root: the text every view read lies in while the reader lives (the procedure's text), or
  // empty; sub-queries inside it are remembered by their place.
  explicit ResultSetReader(std::string objectName, std::string_view root = {}, std::function<void()> yield = {});
  // Whether some reading went past kMaxNesting, so that what was read is incomplete.
  bool NestingExceeded() const { return depthLogged_; }
  // Whether some select list went past kMaxColumns, so that what was read is incomplete.
  bool ColumnsExceeded() const { return columnsExceeded_; }

  // Select lists (SelectList.cpp).
  bool ParseResultSet(ResultSet& rs, std::string_view text);
  void AdjustFromAliasesOnResultSets(ResultSet& rs, std::string_view fromText, bool keepStars);

  // Data sources (DataSources.cpp).
  void ParseTableDetails(ResultSet& rs, std::string_view text, AliasLists& lists);
  void ProcessWhereClause(ResultSet& rs, std::string_view text);
  void CheckAdditionalResultSets(ResultSet& rs, std::string_view text);
  // The length of ParsePredicate's result.
  size_t PredicateLength(std::string_view text) const;

  // Off: every sub-query is read again wherever it is found, as the plain algorithm does (the
  // tests compare the two).
  bool RememberSubQueries = true;

  // The toolkit with this reader's object name.
  std::string Expression(std::string_view text) const;
  std::string StartPhrase(std::string_view text) const;
  std::string SoloWordLower(std::string_view text) const;
  std::string FormattedIdentifier(std::string_view text) const;

 private:
  struct SelectListScan;
  struct TableScan;
  struct TableExpression;

  // Select list.
  bool ReadResultSet(ResultSet& rs, std::string_view text);
  void ReadColumns(ResultSet& rs, SelectListScan& s);
  void ReadColumnForm(ResultSet& rs, SelectListScan& s, std::string e);
  void ReadAssignedColumn(ResultSet& rs, SelectListScan& s, const std::string& e);
  void ReadEqualsAliasColumn(ResultSet& rs, SelectListScan& s, const std::string& e);
  void ReadAsAliasColumn(ResultSet& rs, SelectListScan& s);
  void ReadTrailingAliasColumn(ResultSet& rs, SelectListScan& s, std::string e);
  void ReadLastTrailingColumn(ResultSet& rs, SelectListScan& s, const std::string& e, std::string_view fromE);
  bool ReachFromOrInto(SelectListScan& s) const;
  // Counts the item in hand; false (with one log line per reader) past kMaxColumns.
  bool CountColumn(SelectListScan& s);
  void FindFromAfterList(SelectListScan& s) const;
  void ReadClausesAfterList(ResultSet& rs, SelectListScan& s);
  void ReplaceStarColumns(ResultSet& rs, const Attributes& aliases) const;

  // Table list.
  void ReadTableList(ResultSet& rs, std::string_view text, AliasLists& lists);
  void ApplyTableRule(ResultSet& rs, TableScan& s, TableExpression& t);
  void ReadDerivedTable(ResultSet& rs, TableScan& s, const TableExpression& t);
  void ReadAliasOrEnd(TableScan& s, const TableExpression& t);
  void SkipTableHints(TableScan& s) const;
  void ReadJoinGroup(ResultSet& rs, const std::string& group);
  void AddTable(TableScan& s, const std::string& key, const TableExpression& t) const;
  bool MoveToUnion(TableScan& s) const;
  void AddDataSources(ResultSet& rs, const AliasLists& lists) const;
  void AddDataSource(ResultSet& rs, const std::string& name, const char* list) const;
  const std::vector<LinkDetail>& SubQuerySources(const ResultSet& rs, std::string_view subQuery);
  // GetParenValue without the parentheses, as a view of from.
  std::string_view GroupInside(std::string_view from);
  bool InRoot(std::string_view text) const;

  // Counts one level of nesting; false (with one log line per reader) past kMaxNesting.
  bool Enter();
  void Leave() { --depth_; }
  // Runs body at the level Enter counted and leaves it however body ends; a failure names prefix
  // and the object.
  template <class Body>
  decltype(auto) Nested(const char* prefix, Body&& body) {
    struct Leaving {
      ResultSetReader& reader;
      ~Leaving() { reader.Leave(); }
    } leaving{*this};
    return WithPrefix(
        prefix, [&] { return "$ Object: " + object_; }, body);
  }

  std::string object_;
  std::string_view root_;
  std::function<void()> yield_;
  int depth_ = 0;
  bool depthLogged_ = false;
  bool columnsExceeded_ = false;
  // A nested sub-query is found both by the scan of the outer WHERE clause and by the reading
  // of the sub-query around it; reading it once keeps deep nesting from costing 2^depth, and
  // remembering where its group ends keeps each scan from re-reading the groups.
  std::map<std::pair<const char*, size_t>, std::vector<LinkDetail>> placedSubQueries_;
  std::unordered_map<std::string, std::vector<LinkDetail>> copiedSubQueries_;
  std::unordered_map<const char*, size_t> groupLengths_;
  std::vector<LinkDetail> unremembered_;
};

// Helpers shared by the two halves of the reader.
namespace rstext {

std::string_view TrimView(std::string_view s);  // spaces only, as the analysis trims
std::string_view After(std::string_view s, size_t n);
bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
std::string Lower(std::string_view s);
std::string HeadLower(std::string_view s, size_t n);  // the first n characters, trimmed, lower-cased
inline std::string FirstFiveLower(std::string_view s) { return HeadLower(s, 5); }
// Long fragments (the rest of a procedure) are cut in log lines so that one line stays readable
// and the log does not grow with the square of the procedure's length.
std::string Excerpt(std::string_view s);
bool LevelOn(int32_t level);
// A warning line: left out when the record is silent.
void Warn(const ResultSet& rs, const std::string& line);

}  // namespace rstext

}  // namespace tessary::analysis
