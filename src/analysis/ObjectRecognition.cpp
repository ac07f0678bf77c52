#include "analysis/ObjectRecognition.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <unordered_set>

#include "analysis/Analysis.h"
#include "analysis/DocumentationTags.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Regex.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "sqltext/SqlWords.h"

namespace tessary::inline analysis {

namespace {

using Tokens = SqlTokens;

// Asked of every token of every body: the lengths are known when compiled, and a word of another
// length is passed over without a call.
bool IsAny(const SqlToken& token, std::initializer_list<std::string_view> words) {
  if (token.Kind != TokenKind::Word) return false;
  for (const std::string_view word : words) {
    if (word.size() == token.Text.size() && vb::EqualsNoCase(token.Text, word)) return true;
  }
  return false;
}

// Words that begin a statement: a list of ALTER TABLE ... ADD items or an index filter ends there.
bool StartsStatement(const SqlToken& token) {
  return IsAny(token,
               {"alter", "create", "drop",  "insert", "update",  "delete",   "merge", "select", "exec",   "execute",
                "if",    "else",   "print", "set",    "declare", "begin",    "end",   "go",     "return", "raiserror",
                "throw", "with",   "grant", "deny",   "revoke",  "truncate", "while", "use"}) ||
         token.IsSymbol(';');
}

// Words that end a table reference: no alias.
bool EndsTableReference(const SqlToken& token) {
  return StartsStatement(token) ||
         IsAny(token, {"where",       "join",    "inner",  "left",   "right",  "full",      "cross",  "outer",  "on",
                       "group",       "order",   "having", "union",  "except", "intersect", "option", "for",    "apply",
                       "pivot",       "unpivot", "into",   "values", "when",   "then",      "using",  "output", "from",
                       "tablesample", "as",      "and",    "or",     "not",    "case"});
}

// A cursor over the tokens of one batch.
class Reader {
 public:
  Reader(const Tokens& tokens, size_t at, size_t end) : t_(tokens), i_(at), end_(end) {}

  bool AtEnd() const { return i_ >= end_; }
  size_t Position() const { return i_; }
  void Seek(size_t at) { i_ = at; }
  SqlToken Peek(size_t ahead = 0) const { return i_ + ahead < end_ ? t_[i_ + ahead] : SqlToken{}; }
  void Skip(size_t n = 1) { i_ = std::min(end_, i_ + n); }
  bool Accept(const char* word) {
    if (AtEnd() || !Peek().Is(word)) return false;
    ++i_;
    return true;
  }
  bool AcceptSymbol(char c) {
    if (AtEnd() || !Peek().IsSymbol(c)) return false;
    ++i_;
    return true;
  }
  // A possibly dotted name ("db.dbo.[Order Details]", "dbo..T"), cleaned; empty when none.
  std::string Name() {
    if (AtEnd() || !Peek().IsName()) return {};
    std::string name = Peek().Unquoted();
    ++i_;
    while (!AtEnd() && Peek().IsSymbol('.')) {
      ++i_;
      name += ".";
      if (!AtEnd() && Peek().IsName()) {
        name += Peek().Unquoted();
        ++i_;
      }
    }
    return name;
  }
  // The index of the ")" that closes the "(" at the cursor (or the end when unbalanced).
  size_t Closing() const {
    int depth = 0;
    for (size_t k = i_; k < end_; ++k) {
      if (t_[k].IsSymbol('(')) ++depth;
      if (t_[k].IsSymbol(')') && --depth == 0) return k;
    }
    return end_;
  }
  // The parenthesised group at the cursor as written, parentheses included; moves past it.
  std::string Group() {
    const size_t close = Closing();
    std::string text = TokensText(t_, i_, std::min(close, end_ - 1));
    i_ = std::min(end_, close + 1);
    return text;
  }
  // The items of the parenthesised group at the cursor, split at its top-level commas, as token
  // ranges [first, last); moves past the group.
  std::vector<std::pair<size_t, size_t>> Items() {
    std::vector<std::pair<size_t, size_t>> items;
    const size_t close = Closing();
    int depth = 0;
    size_t first = i_ + 1;
    for (size_t k = i_ + 1; k < close; ++k) {
      if (t_[k].IsSymbol('(')) ++depth;
      if (t_[k].IsSymbol(')')) --depth;
      if (depth == 0 && t_[k].IsSymbol(',')) {
        items.emplace_back(first, k);
        first = k + 1;
      }
    }
    if (first < close) items.emplace_back(first, close);
    i_ = std::min(end_, close + 1);
    return items;
  }
  // The column names of a "(a ASC, [b] DESC)" list at the cursor; moves past it.
  std::vector<std::string> NameList() {
    std::vector<std::string> names;
    if (!Peek().IsSymbol('(')) return names;
    for (const auto& [first, last] : Items()) {
      Reader item(t_, first, last);
      if (std::string name = item.Name(); !name.empty()) names.push_back(name);
    }
    return names;
  }
  std::string Text(size_t first, size_t last) const { return last > first ? TokensText(t_, first, last - 1) : ""; }
  const Tokens& All() const { return t_; }
  size_t End() const { return end_; }

 private:
  const Tokens& t_;
  size_t i_, end_;
};

// Just after WITH: the common table expressions "name [(columns)] AS (query)", comma-separated.
// Returns their names and moves past them; with none there (a table hint, WITH SCHEMABINDING,
// WITH EXECUTE AS ...), returns none and leaves the cursor where it was.
std::vector<std::string> ReadCommonTableExpressions(Reader& r) {
  std::vector<std::string> names;
  while (!r.AtEnd()) {
    const size_t at = r.Position();
    if (!r.Peek().IsName() || r.Peek(1).IsSymbol('.')) break;
    std::string name = r.Name();
    if (r.Peek().IsSymbol('(')) r.Group();
    if (!r.Accept("as") || !r.Peek().IsSymbol('(')) {
      r.Seek(at);
      break;
    }
    r.Group();
    names.push_back(std::move(name));
    if (!r.AcceptSymbol(',')) break;
  }
  return names;
}

// Lines of the file: the batch's own lines counted from the line it begins on.
class BatchLines {
 public:
  BatchLines(const LineIndex& index, int32_t firstLine) : index_(index), first_(firstLine) {}
  int32_t LineAt(size_t offset) const { return index_.LineAt(offset) + first_ - 1; }
  int32_t FirstLine() const { return first_; }

 private:
  const LineIndex& index_;
  int32_t first_;
};

bool IsTemporaryOrVariable(const std::string& name) { return name.empty() || name[0] == '#' || name[0] == '@'; }

// The rows a trigger sees are no tables of the database.
bool IsTriggerRows(const std::string& name) {
  return vb::EqualsNoCase(name, "inserted") || vb::EqualsNoCase(name, "deleted");
}

// Names as written, each once by its lookup key, in the order first met; temporary tables,
// variables and the rows a trigger sees are left out. The keys kept beside the list make each
// addition one lookup instead of a comparison with every name before it.
class UniqueNames {
 public:
  UniqueNames() = default;
  // names: already once each by their keys.
  explicit UniqueNames(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& name : names_) keys_.insert(NameLookupKey(name));
  }
  void Add(const std::string& name) {
    if (IsTemporaryOrVariable(name) || IsTriggerRows(name)) return;
    if (keys_.insert(NameLookupKey(name)).second) names_.push_back(name);
  }
  std::vector<std::string> Take() && { return std::move(names_); }

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> keys_;
};

// A type as written: a name, of more than one word for some types ("double precision",
// "national character varying"), with an optional "(n)", "(n, m)" or "(max)".
std::string ReadType(Reader& r) {
  std::string type = r.Name();
  while (!type.empty() && r.Peek().Kind == TokenKind::Word &&
         IsAny(r.Peek(), {"precision", "varying", "char", "character"})) {
    type += " " + std::string(r.Peek().Text);
    r.Skip();
  }
  if (!type.empty() && r.Peek().IsSymbol('(')) type += r.Group();
  return type;
}

// The expression after DEFAULT: a parenthesised group, or one value ("0", "N'x'", "-1", "getdate()").
std::string DefaultValue(Reader& r) {
  if (r.Peek().IsSymbol('(')) return r.Group();
  const size_t first = r.Position();
  if (r.Peek().IsSymbol('-') || r.Peek().IsSymbol('+')) r.Skip();
  r.Skip();
  if (r.Peek().IsSymbol('(')) r.Group();  // a function call
  return r.Text(first, r.Position());
}

// One column constraint or table constraint at the cursor ("CONSTRAINT name" already read);
// column: the column it stands on, for inline constraints. False when none stands there.
bool ReadConstraint(Reader& r, ObjectDetail& table, const std::string& name, ColumnDetail* column) {
  KeyDetail key;
  key.Name = name;
  if (r.Accept("primary")) {
    r.Accept("key");
    key.Kind = KeyDetail::Type::PrimaryKey;
  } else if (r.Accept("unique")) {
    key.Kind = KeyDetail::Type::Unique;
  } else if (r.Peek().Is("foreign") || r.Peek().Is("references")) {
    key.Kind = KeyDetail::Type::ForeignKey;
    if (r.Accept("foreign")) {
      r.Accept("key");
      key.Columns = r.NameList();
    }
    if (!r.Accept("references")) return true;
    key.ReferencedTable = r.Name();
    key.ReferencedColumns = r.NameList();
    const size_t actions = r.Position();
    while (r.Peek().Is("on") && (r.Peek(1).Is("delete") || r.Peek(1).Is("update"))) {
      r.Skip(2);
      if (!r.Accept("cascade") && !r.Accept("restrict")) {
        if (r.Accept("no")) r.Accept("action");
        if (r.Accept("set")) r.Skip();
      }
    }
    key.Actions = r.Text(actions, r.Position());
    if (r.Accept("not")) r.Skip(2);  // NOT FOR REPLICATION
  } else if (r.Accept("check")) {
    key.Kind = KeyDetail::Type::Check;
    if (r.Accept("not")) r.Skip(2);
    if (r.Peek().IsSymbol('(')) key.Expression = r.Group();
  } else if (r.Accept("default")) {
    // A named default: inline, or "DEFAULT (expr) FOR column" in ALTER TABLE ... ADD CONSTRAINT.
    const std::string value = DefaultValue(r);
    if (r.Accept("for")) column = table.FindColumn(r.Name());
    if (column) column->Default = value;
    return true;
  } else {
    return false;
  }
  if (key.Kind == KeyDetail::Type::PrimaryKey || key.Kind == KeyDetail::Type::Unique) {
    if (r.Accept("clustered") || r.Accept("nonclustered")) r.Accept("hash");
    key.Columns = r.NameList();
  }
  if (key.Columns.empty() && column) key.Columns.push_back(column->Name);
  if (key.Kind == KeyDetail::Type::PrimaryKey) {
    for (const auto& keyColumn : key.Columns) {
      if (ColumnDetail* c = table.FindColumn(keyColumn)) c->Nullable = false;
    }
  }
  table.Keys.push_back(std::move(key));
  return true;
}

// The options after a column's type, up to the end of its definition. Constraints only add keys,
// so the column stays where it is.
void ReadColumnOptions(Reader& r, ObjectDetail& table, ColumnDetail& column) {
  while (!r.AtEnd()) {
    std::string constraintName;
    if (r.Accept("constraint")) constraintName = r.Name();
    if (r.Accept("not")) {
      if (r.Accept("null"))
        column.Nullable = false;
      else
        r.Skip(2);  // NOT FOR REPLICATION
    } else if (r.Accept("null")) {
      column.Nullable = true;
    } else if (r.Accept("identity")) {
      column.Identity = true;
      column.Nullable = false;
      if (r.Peek().IsSymbol('(')) r.Group();
    } else if (r.Peek().Is("default")) {
      r.Skip();
      column.Default = DefaultValue(r);
      if (r.Accept("with")) r.Accept("values");
    } else if (r.Accept("collate")) {
      r.Skip();
    } else if (ReadConstraint(r, table, constraintName, &column)) {
    } else if (r.Accept("persisted") || r.Accept("sparse") || r.Accept("rowguidcol") || r.Accept("filestream") ||
               r.Accept("hidden")) {
    } else {
      r.Skip();  // anything else of the definition (GENERATED ALWAYS AS ROW START, MASKED WITH ...)
    }
  }
}

// One item of a CREATE TABLE list or of ALTER TABLE ... ADD: a column or a table constraint.
void ReadTableItem(Reader r, ObjectDetail& table, const BatchLines& lines) {
  std::string constraintName;
  if (r.Accept("constraint")) constraintName = r.Name();
  if (ReadConstraint(r, table, constraintName, nullptr)) return;
  if (r.Peek().Is("index") || r.Peek().Is("period")) {
    if (r.Accept("index")) {
      IndexDetail index;
      index.Name = r.Name();
      index.Unique = r.Accept("unique");
      if (r.Peek().Is("clustered") || r.Peek().Is("nonclustered"))
        index.Structure = std::string(r.Peek().Text), r.Skip();
      index.Columns = r.NameList();
      table.Indexes.push_back(std::move(index));
    }
    return;
  }
  const size_t at = r.Position();
  ColumnDetail column;
  column.Name = r.Name();
  if (column.Name.empty()) return;
  column.Line = lines.LineAt(r.All()[at].Offset);
  if (r.Accept("as")) {
    const size_t first = r.Position();
    size_t last = first;
    if (r.Peek().IsSymbol('(')) {
      r.Group();
      last = r.Position();
    } else {
      while (!r.AtEnd() && !IsAny(r.Peek(), {"persisted", "not", "null", "constraint", "primary", "unique"})) r.Skip();
      last = r.Position();
    }
    column.Computed = r.Text(first, last);
  } else {
    column.DataType = ReadType(r);
  }
  ColumnDetail* target = table.FindColumn(column.Name);
  if (target) {
    *target = column;  // ALTER TABLE ... ADD of a column the table has: the later definition holds
  } else {
    table.Columns.push_back(column);
    target = &table.Columns.back();
  }
  ReadColumnOptions(r, table, *target);
}

void ReadTableItems(Reader& r, ObjectDetail& table, const BatchLines& lines) {
  if (!r.Peek().IsSymbol('(')) return;
  for (const auto& [first, last] : r.Items()) ReadTableItem(Reader(r.All(), first, last), table, lines);
}

// The end of the items of ALTER TABLE ... ADD: a statement's first word at the top level.
size_t AddListEnd(const Reader& r) {
  int depth = 0;
  for (size_t k = r.Position(); k < r.End(); ++k) {
    const SqlToken& token = r.All()[k];
    if (token.IsSymbol('(')) ++depth;
    if (token.IsSymbol(')')) --depth;
    const bool action = k > 0 && r.All()[k - 1].Is("on");  // ON DELETE, ON UPDATE of a foreign key
    if (depth == 0 && StartsStatement(token) && !token.Is("with") && !action) return k;
  }
  return r.End();
}

// The column names of a SELECT list at the cursor (just after SELECT): the alias, else the last
// part of a column name; "*" stays as written.
std::vector<std::string> SelectColumns(Reader r) {
  while (r.Accept("distinct") || r.Accept("all")) {
  }
  if (r.Accept("top")) {
    if (r.Peek().IsSymbol('('))
      r.Group();
    else
      r.Skip();
    r.Accept("percent");
    if (r.Accept("with")) r.Accept("ties");
  }
  std::vector<std::string> columns;
  int depth = 0;
  size_t first = r.Position();
  const auto take = [&](size_t last) {
    if (last <= first) return;
    const Tokens& t = r.All();
    std::string name;
    if (last - first >= 3 && t[first + 1].IsSymbol('=') && (t[first].IsName() || t[first].Kind == TokenKind::String)) {
      name = t[first].Kind == TokenKind::String ? std::string(t[first].Text) : t[first].Unquoted();
    } else if (last - first >= 2 && (t[last - 1].IsName() || t[last - 1].Kind == TokenKind::String) &&
               !t[last - 2].IsSymbol('.') && (last - first == 1 || !t[last - 2].IsSymbol('('))) {
      name = t[last - 1].Kind == TokenKind::String ? std::string(t[last - 1].Text) : t[last - 1].Unquoted();
    } else if (t[last - 1].IsName() || t[last - 1].IsSymbol('*')) {
      name = t[last - 1].IsSymbol('*') ? r.Text(first, last) : t[last - 1].Unquoted();
    }
    if (name.size() > 1 && name.front() == '\'') name = name.substr(1, name.size() - 2);
    // A reserved word ends an expression (NULL, CASE ... END) and names no column; a name that is
    // one comes delimited.
    const SqlToken& named = t[last - 1];
    if (named.Kind == TokenKind::Word && IsReservedWord(named.Text) && name == named.Text) name.clear();
    if (!name.empty()) columns.push_back(name);
  };
  for (; !r.AtEnd(); r.Skip()) {
    const SqlToken& token = r.Peek();
    if (token.IsSymbol('(')) ++depth;
    if (token.IsSymbol(')')) {
      if (depth == 0) break;
      --depth;
    }
    if (depth > 0) continue;
    if (token.IsSymbol(',')) {
      take(r.Position());
      first = r.Position() + 1;
    } else if (IsAny(token, {"from", "into", "where", "union", "group", "order", "option", "for"}) ||
               token.IsSymbol(';')) {
      break;
    }
  }
  take(r.Position());
  return columns;
}

// The first SELECT at the top level of the range (or inside one pair of parentheses, as in
// "RETURN (SELECT ...)"), past the common table expressions that come before it, or npos.
size_t FirstSelect(const Tokens& t, size_t from, size_t to) {
  int depth = 0;
  Reader r(t, from, to);
  while (!r.AtEnd()) {
    const SqlToken& token = r.Peek();
    if (token.Is("select") && depth <= 1) return r.Position();
    r.Skip();
    if (token.IsSymbol('(')) ++depth;
    if (token.IsSymbol(')')) --depth;
    if (token.Is("with") && depth <= 1) ReadCommonTableExpressions(r);
  }
  return std::string::npos;
}

void ColumnsFromSelect(ObjectDetail& object, const Tokens& t, size_t from, size_t to) {
  const size_t select = FirstSelect(t, from, to);
  if (select == std::string::npos) return;
  for (const std::string& name : SelectColumns(Reader(t, select + 1, to))) {
    ColumnDetail column;
    column.Name = name;
    object.Columns.push_back(column);
  }
}

// One "@name [AS] type [= default] [READONLY] [OUTPUT]" of a function's list.
void ReadParameter(Reader r, ParameterDetails& params, const BatchLines& lines) {
  if (r.AtEnd() || r.Peek().Kind != TokenKind::Variable) return;
  const int32_t line = lines.LineAt(r.Peek().Offset);
  const std::string name(r.Peek().Text.substr(1));
  r.Skip();
  r.Accept("as");
  const std::string type = ReadType(r);
  const auto param = params.Add(name, "");
  param->Name = param->Name.Key();
  param->DataType = type;
  param->Line = line;
  param->Required = true;
  while (!r.AtEnd()) {
    if (r.AcceptSymbol('=')) {
      const size_t first = r.Position();
      while (!r.AtEnd() && !IsAny(r.Peek(), {"readonly", "output", "out"})) r.Skip();
      param->SetDefaultValue(r.Text(first, r.Position()));
      param->Required = false;
    } else if (r.Accept("output") || r.Accept("out")) {
      param->Output = true;
    } else if (r.Accept("readonly")) {
      param->DataType += " READONLY";
    } else {
      r.Skip();
    }
  }
}

// WITH SCHEMABINDING, ENCRYPTION, ... of a module, up to AS or the body.
void SkipModuleOptions(Reader& r) {
  if (!r.Accept("with")) return;
  while (!r.AtEnd() && !r.Peek().Is("as") && !r.Peek().Is("begin") && !r.Peek().Is("return") &&
         !r.Peek().Is("external") && !r.Peek().Is("for") && !r.Peek().Is("after") && !r.Peek().Is("instead")) {
    if (r.Peek().IsSymbol('('))
      r.Group();
    else if (r.Peek().Is("execute") && r.Peek(1).Is("as"))
      r.Skip(3);
    else
      r.Skip();
  }
}

// What a body reads and changes and the procedures and functions it calls.
void TakeReferences(ObjectDetail& object, const BodyReferences& refs) {
  UniqueNames reads(refs.Reads);
  for (const auto& name : refs.FunctionCalls) reads.Add(name);
  object.Reads = std::move(reads).Take();
  object.Changes = refs.Changes;
  object.Calls = refs.Calls;
}

void ReadFunction(Reader& r, ObjectDetail& fn, const BatchLines& lines) {
  if (r.Peek().IsSymbol('(')) {
    for (const auto& [first, last] : r.Items()) ReadParameter(Reader(r.All(), first, last), *fn.Parameters, lines);
  }
  if (!r.Accept("returns")) return;
  if (r.Peek().Kind == TokenKind::Variable) {
    fn.Subtype = "Multi-statement table-valued";
    fn.ReturnType = std::string(r.Peek().Text) + " TABLE";
    r.Skip();
    r.Accept("table");
    ReadTableItems(r, fn, lines);
  } else if (r.Accept("table")) {
    fn.Subtype = "Inline table-valued";
    fn.ReturnType = "TABLE";
    ReadTableItems(r, fn, lines);  // a CLR table-valued function lists its columns
  } else {
    fn.Subtype = "Scalar";
    fn.ReturnType = ReadType(r);
  }
  SkipModuleOptions(r);
  r.Accept("as");
  if (r.Accept("external") && r.Accept("name")) {
    fn.Subtype = "CLR";
    fn.ExternalName = r.Name();
    return;
  }
  if (fn.Subtype == "Inline table-valued") ColumnsFromSelect(fn, r.All(), r.Position(), r.End());
}

void ReadView(Reader& r, ObjectDetail& view) {
  std::vector<std::string> named = r.NameList();
  SkipModuleOptions(r);
  r.Accept("as");
  if (named.empty()) {
    ColumnsFromSelect(view, r.All(), r.Position(), r.End());
    return;
  }
  for (const auto& name : named) view.Columns.push_back(ColumnDetail{name, {}, true, false, {}, {}, {}, 0});
}

void ReadTrigger(Reader& r, ObjectDetail& trigger) {
  if (!r.Accept("on")) return;
  if (r.Accept("database")) {
    trigger.DdlTrigger = true;
    trigger.TriggerTarget = "DATABASE";
  } else if (r.Peek().Is("all") && r.Peek(1).Is("server")) {
    r.Skip(2);
    trigger.DdlTrigger = true;
    trigger.TriggerTarget = "ALL SERVER";
  } else {
    trigger.TriggerTarget = r.Name();
  }
  SkipModuleOptions(r);
  if (r.Accept("for") || r.Accept("after")) {
    trigger.Timing = "AFTER";
  } else if (r.Accept("instead")) {
    r.Accept("of");
    trigger.Timing = "INSTEAD OF";
  }
  while (!r.AtEnd() && !r.Peek().Is("as") && !r.Peek().Is("with") && !r.Peek().Is("not")) {
    if (r.Peek().IsName()) trigger.Events.push_back(vb::UCase(r.Peek().Text));
    r.Skip();
  }
}

}  // namespace

namespace {

// Aliases of the tables a body reads ("FROM dbo.Orders o": o -> dbo.Orders).
using Aliases = std::vector<std::pair<std::string, std::string>>;

// What a body refers to, as FindReferences gathers it.
struct FoundReferences {
  UniqueNames reads, changes, calls, functionCalls;
};

// After FROM, JOIN, APPLY or USING: the table references of a list ("a x WITH (NOLOCK), b") and
// their aliases; a derived table, variable or function of a variable is skipped.
void ReadSources(Reader& r, FoundReferences& refs, Aliases& aliases) {
  while (!r.AtEnd()) {
    if (r.Peek().IsSymbol('(')) return;  // a derived table: its own FROM is met later
    const std::string name = r.Name();
    if (name.empty()) return;
    const bool table = !r.Peek().IsSymbol('(');
    if (table) {
      refs.reads.Add(name);
    } else {
      refs.functionCalls.Add(name);
      r.Group();
    }
    r.Accept("as");
    if (!r.AtEnd() && r.Peek().IsName() && !EndsTableReference(r.Peek())) {
      if (table) aliases.emplace_back(r.Peek().Unquoted(), name);
      r.Skip();
    }
    if (r.Accept("with") && r.Peek().IsSymbol('(')) r.Group();
    if (!r.AcceptSymbol(',')) return;
  }
}

// The target of INSERT [INTO], UPDATE, DELETE [FROM], MERGE [INTO], TRUNCATE TABLE.
void ReadChanged(Reader& r, FoundReferences& refs) {
  r.Accept("into") || r.Accept("from") || r.Accept("table");
  if (r.Accept("top") && r.Peek().IsSymbol('(')) r.Group();
  r.Accept("into") || r.Accept("from");
  const std::string name = r.Name();
  if (!name.empty() && !r.Peek().IsSymbol('(')) refs.changes.Add(name);
  if (!name.empty() && r.Peek().IsSymbol('(') && !name.empty()) refs.changes.Add(name);  // INSERT t (a, b)
}

void ReadExecuted(Reader& r, FoundReferences& refs) {
  if (r.Peek().Kind == TokenKind::Variable && r.Peek(1).IsSymbol('=')) r.Skip(2);  // EXEC @rc = p
  if (r.Peek().Is("as")) return;                                                   // EXECUTE AS
  const std::string name = r.Name();
  if (!name.empty()) refs.calls.Add(name);
}

}  // namespace

bool IsObjectBatch(std::string_view text) {
  return Regex(
             R"(\b(create|alter)\s+(or\s+alter\s+)?(function|view|trigger|table|type|unique|clustered|nonclustered|columnstore|index)\b)")
      .Test(text);
}

BodyReferences FindReferences(const SqlTokens& tokens, size_t from, size_t to) {
  FoundReferences found;
  std::vector<std::string> commonTables;
  Aliases aliases;
  Reader r(tokens, from, std::min(to, tokens.size()));
  while (!r.AtEnd()) {
    const SqlToken& token = r.Peek();
    const bool afterDot = r.Position() > 0 && tokens[r.Position() - 1].IsSymbol('.');
    r.Skip();
    // Every case below starts at a name: symbols, literals and variables (half the tokens) ask none.
    if (afterDot || !token.IsName()) continue;
    if (token.Is("with")) {
      // The queries of the expressions are read as any other part of the body.
      const size_t at = r.Position();
      for (std::string& name : ReadCommonTableExpressions(r)) commonTables.push_back(std::move(name));
      r.Seek(at);
    } else if (IsAny(token, {"from", "join", "apply", "using"})) {
      ReadSources(r, found, aliases);
    } else if (IsAny(token, {"insert", "delete", "merge"}) ||
               (token.Is("update") && !r.Peek().IsSymbol('(') && !r.Peek().Is("statistics"))) {
      ReadChanged(r, found);
    } else if (token.Is("truncate") && r.Peek().Is("table")) {
      ReadChanged(r, found);
    } else if (token.Is("exec") || token.Is("execute")) {
      ReadExecuted(r, found);
    } else if (token.IsName() && r.Peek().IsSymbol('.')) {
      // dbo.fn(...) in an expression
      r.Seek(r.Position() - 1);
      const size_t at = r.Position();
      const std::string name = r.Name();
      if (r.Peek().IsSymbol('(') && name.find('.') != std::string::npos) found.functionCalls.Add(name);
      if (r.Position() == at) r.Skip();
    }
  }
  BodyReferences refs{std::move(found.reads).Take(), std::move(found.changes).Take(), std::move(found.calls).Take(),
                      std::move(found.functionCalls).Take()};
  // A one-part name that a common table expression of the body has is that expression, no table.
  const auto common = [&](const std::string& name) {
    return name.find('.') == std::string::npos &&
           std::any_of(commonTables.begin(), commonTables.end(),
                       [&](const std::string& cte) { return NameLookupKey(cte) == NameLookupKey(name); });
  };
  std::erase_if(refs.Reads, common);
  std::erase_if(refs.Changes, common);
  // "UPDATE o SET ... FROM dbo.Orders o" changes dbo.Orders.
  UniqueNames changes;
  for (const std::string& name : refs.Changes) {
    const auto alias = std::find_if(aliases.begin(), aliases.end(), [&](const auto& a) {
      return name.find('.') == std::string::npos && NameLookupKey(a.first) == NameLookupKey(name);
    });
    changes.Add(alias == aliases.end() ? name : alias->second);
  }
  refs.Changes = std::move(changes).Take();
  return refs;
}

namespace {

// The first token after the statement that starts at `from` and defines a module: the next
// CREATE or ALTER of a module at the top level, else the end of the batch.
size_t ModuleEnd(const Tokens& t, size_t from) {
  for (size_t k = from + 1; k + 1 < t.size(); ++k) {
    if (!(t[k].Is("create") || t[k].Is("alter")) || t[k - 1].Is("or")) continue;
    size_t kind = k + 1;
    if (t[kind].Is("or") && kind + 2 < t.size()) kind += 2;
    if (IsAny(t[kind], {"proc", "procedure", "function", "view", "trigger"})) return k;
  }
  return t.size();
}

struct BatchObjects {
  Analysis& analysis;
  const Tokens& tokens;
  const BatchLines& lines;
  const std::string& source;
  std::vector<ObjectDetailPtr> made;
  ObjectsPlan* ahead;  // or null
};

// FindReferences from `from` to the end of the module that the statement at `at` begins, taken
// from the plan when it was found there ahead (the plan's tokens are these, so its end is this one).
BodyReferences BodyReferencesOf(BatchObjects& batch, size_t at, size_t from) {
  if (batch.ahead) {
    auto& bodies = batch.ahead->Bodies;
    const auto it = std::lower_bound(bodies.begin(), bodies.end(), at,
                                     [](const ObjectsPlan::Body& body, size_t a) { return body.At < a; });
    if (it != bodies.end() && it->At == at && it->From == from) return std::move(it->Found);
  }
  return FindReferences(batch.tokens, from, ModuleEnd(batch.tokens, at));
}

// plainCreate: the statement is a CREATE (not ALTER nor CREATE OR ALTER), which lint holds
// against the object's other CREATEs.
ObjectDetailPtr Make(BatchObjects& batch, ObjectKind kind, const std::string& name, size_t statement,
                     bool plainCreate) {
  if (!batch.analysis.Options.Objects.Has(kind) || IsTemporaryOrVariable(name)) return nullptr;
  ObjectDetailPtr object = batch.analysis.Catalogue.Objects.Add(kind, name);
  object->SourceFilename = batch.analysis.Input.Name;
  object->SourceLine = batch.lines.LineAt(batch.tokens[statement].Offset);
  if (plainCreate) object->Creates.push_back({object->SourceFilename, object->SourceLine});
  if (batch.analysis.Options.IncludeSource) {
    object->Source = batch.source;
    object->SourceFirstLine = batch.lines.FirstLine();
  }
  batch.made.push_back(object);
  WriteLog("Found " + vb::LCase(ObjectKindLabel(kind)) + " named [" + object->Name + "] in file [" +
               batch.analysis.Input.Name + "]",
           LogProcedures);
  return object;
}

// The table of ALTER TABLE or CREATE INDEX: catalogued earlier in the run, else nothing.
ObjectDetailPtr KnownTable(BatchObjects& batch, const std::string& name) {
  ObjectDetailPtr table = batch.analysis.Catalogue.Objects.Find(ObjectKind::Table, name);
  if (!table && !IsTemporaryOrVariable(name) && batch.analysis.Options.Objects.Has(ObjectKind::Table))
    WriteLog("The table [" + name + "] has not be processed.  Its alteration in file [" + batch.analysis.Input.Name +
                 "] will not be documented.",
             LogAlways);
  return table;
}

void AlterTable(BatchObjects& batch, Reader& r) {
  const ObjectDetailPtr table = KnownTable(batch, r.Name());
  if (!table) return;
  if (r.Accept("with")) r.Skip();  // WITH CHECK | NOCHECK
  if (r.Accept("add")) {
    const size_t known = table->Columns.size();
    Reader items(r.All(), r.Position(), AddListEnd(r));
    size_t first = items.Position();
    int depth = 0;
    for (; !items.AtEnd(); items.Skip()) {
      if (items.Peek().IsSymbol('(')) ++depth;
      if (items.Peek().IsSymbol(')')) --depth;
      if (depth == 0 && items.Peek().IsSymbol(',')) {
        ReadTableItem(Reader(r.All(), first, items.Position()), *table, batch.lines);
        first = items.Position() + 1;
      }
    }
    ReadTableItem(Reader(r.All(), first, items.Position()), *table, batch.lines);
    // A line of another script than the table's would point into the wrong file: not known.
    if (batch.analysis.Input.Name != table->SourceFilename)
      for (size_t i = known; i < table->Columns.size(); ++i) table->Columns[i].Line = 0;
  } else if (r.Accept("alter") && r.Accept("column")) {
    if (ColumnDetail* column = table->FindColumn(r.Name())) {
      column->DataType = ReadType(r);
      if (r.Accept("not") && r.Accept("null"))
        column->Nullable = false;
      else if (r.Accept("null"))
        column->Nullable = true;
    }
  } else if (r.Accept("drop")) {
    const bool constraint = r.Accept("constraint");
    if (!constraint) r.Accept("column");
    r.Accept("if") && r.Accept("exists");
    const std::string name = NameLookupKey(r.Name());
    if (constraint) {
      std::erase_if(table->Keys, [&](const KeyDetail& key) { return NameLookupKey(key.Name) == name; });
    } else {
      std::erase_if(table->Columns, [&](const ColumnDetail& column) { return NameLookupKey(column.Name) == name; });
    }
  }
}

void CreateIndex(BatchObjects& batch, Reader& r) {
  IndexDetail index;
  index.Unique = r.Accept("unique");
  if (r.Peek().Is("clustered") || r.Peek().Is("nonclustered")) {
    index.Structure = vb::UCase(r.Peek().Text);
    r.Skip();
  }
  if (r.Accept("columnstore")) index.Structure += (index.Structure.empty() ? "" : " ") + std::string("COLUMNSTORE");
  if (!r.Accept("index")) return;
  index.Name = r.Name();
  if (!r.Accept("on")) return;
  const std::string tableName = r.Name();
  index.Columns = r.NameList();
  if (r.Accept("include")) index.Included = r.NameList();
  if (r.Accept("where")) {
    const size_t first = r.Position();
    while (!r.AtEnd() && !StartsStatement(r.Peek()) && !r.Peek().Is("on")) r.Skip();
    index.Filter = r.Text(first, r.Position());
  }
  if (IsTemporaryOrVariable(tableName)) return;
  // An index on a view, or on a table the run does not document, is not shown.
  if (!batch.analysis.Catalogue.Objects.Find(ObjectKind::Table, tableName) &&
      batch.analysis.Catalogue.Objects.Find(ObjectKind::View, tableName))
    return;
  if (const ObjectDetailPtr table = KnownTable(batch, tableName)) table->Indexes.push_back(std::move(index));
}

// The procedure the statement at `at` creates or alters gets the references of its body.
void ProcedureReferences(BatchObjects& batch, Reader& r, size_t at) {
  const std::string name = r.Name();
  ProcDetails& procs = batch.analysis.Catalogue.Procs;
  if (name.empty() || !procs.Exists(name)) return;
  const BodyReferences refs = BodyReferencesOf(batch, at, r.Position());
  const ProcDetailPtr proc = procs.Item(name);
  proc->Reads = refs.Reads;
  proc->Changes = refs.Changes;
  proc->FunctionCalls = refs.FunctionCalls;
}

// The statement at `at` (CREATE or ALTER); moves the reader past what it took.
void ReadStatement(BatchObjects& batch, Reader& r, size_t at) {
  const bool create = r.Peek().Is("create");
  r.Skip();
  const bool orAlter = create && r.Peek().Is("or") && r.Peek(1).Is("alter");
  if (orAlter) r.Skip(2);
  const bool plainCreate = create && !orAlter;
  const auto module = [&](ObjectKind kind, auto read) {
    const ObjectDetailPtr object = Make(batch, kind, r.Name(), at, plainCreate);
    if (!object) return;
    read(*object);
    TakeReferences(*object, FindReferences(batch.tokens, r.Position(), ModuleEnd(batch.tokens, at)));
  };
  if (r.Accept("function")) {
    module(ObjectKind::Function, [&](ObjectDetail& fn) { ReadFunction(r, fn, batch.lines); });
  } else if (r.Accept("view")) {
    module(ObjectKind::View, [&](ObjectDetail& view) { ReadView(r, view); });
  } else if (r.Accept("trigger")) {
    module(ObjectKind::Trigger, [&](ObjectDetail& trigger) { ReadTrigger(r, trigger); });
  } else if (r.Accept("proc") || r.Accept("procedure")) {
    if (batch.analysis.Options.Objects.HasObjects()) ProcedureReferences(batch, r, at);
  } else if (r.Accept("table")) {
    if (!create) return AlterTable(batch, r);
    const ObjectDetailPtr table = Make(batch, ObjectKind::Table, r.Name(), at, plainCreate);
    if (!table) return;
    if (r.Accept("as")) r.Skip();  // AS NODE | EDGE | FILETABLE
    ReadTableItems(r, *table, batch.lines);
  } else if (r.Accept("type")) {
    const std::string name = r.Name();
    if (!r.Accept("as") || !r.Accept("table")) return;  // an alias type is no object
    if (const ObjectDetailPtr type = Make(batch, ObjectKind::TableType, name, at, plainCreate))
      ReadTableItems(r, *type, batch.lines);
  } else if (create && (r.Peek().Is("index") || r.Peek().Is("unique") || r.Peek().Is("clustered") ||
                        r.Peek().Is("nonclustered") || r.Peek().Is("columnstore"))) {
    CreateIndex(batch, r);
  }
}

// ##BD, ##EX and the other tags of the batch describe its first object when no procedure is in
// it; "##CD column ^^ text" describes a column of any object of the batch.
void AddTags(BatchObjects& batch, const std::string& comments) {
  Analysis& analysis = batch.analysis;
  if (batch.made.empty() || comments.empty()) return;
  if (analysis.Batch.CurrentProcedure.empty()) {
    ObjectDetail& first = *batch.made.front();
    ProcDetail scratch;
    scratch.Name = first.Name;
    scratch.ParameterDetails = first.Parameters;
    AddHelp(analysis.Host, analysis.Colours, scratch, comments);
    first.Description = scratch.Description;
    first.Example = scratch.Extras().Example;
  }
  Attributes columns;
  columns.SetTrimString(false);
  ParseAttributedHelpTag(analysis.Host, "##CD\\b", comments, columns, true, "##CD_BEGIN\\s+(\\b\\S+\\b\\s*)*\\^\\^\\s*",
                         "##CD_END", false);
  for (const auto& tag : columns) {
    for (const auto& object : batch.made) {
      if (ColumnDetail* column = object->FindColumn(tag->Key); column && column->Description.empty())
        column->Description = vb::Trim(tag->Value);
    }
  }
}

}  // namespace

ObjectsPlan::ObjectsPlan(std::string_view batchText) : Tokens(batchText), Lines(batchText) {
  // The statements ReadStatement takes for a procedure's, read the same way.
  for (size_t at = 0; at < Tokens.size(); ++at) {
    Reader r(Tokens, at, Tokens.size());
    const bool create = r.Peek().Is("create");
    if (!create && !r.Peek().Is("alter")) continue;
    r.Skip();
    if (create && r.Peek().Is("or") && r.Peek(1).Is("alter")) r.Skip(2);
    if (!r.Accept("proc") && !r.Accept("procedure")) continue;
    if (r.Name().empty()) continue;
    const size_t from = r.Position();
    Bodies.push_back({at, from, FindReferences(Tokens, from, ModuleEnd(Tokens, at))});
  }
}

void ProcessObjects(Analysis& analysis, const std::string& batchText, const std::string& comments, int32_t firstLine,
                    ObjectsPlan* ahead) {
  WithPrefix(
      "HTMLGenerator::ProcessObjects::$", [&] { return "$ File: " + analysis.Input.Name; },
      [&] {
        std::optional<Tokens> madeHere;
        if (ahead) ahead->Tokens.ReadFrom(batchText);  // not the text the plan was made from, which may be gone
        const Tokens& tokens = ahead ? ahead->Tokens : madeHere.emplace(batchText);
        std::optional<LineIndex> linesHere;
        const BatchLines lines(ahead ? ahead->Lines : linesHere.emplace(batchText), firstLine);
        BatchObjects batch{analysis, tokens, lines, batchText, {}, ahead};
        Reader r(tokens, 0, tokens.size());
        while (!r.AtEnd()) {
          const size_t at = r.Position();
          if (r.Peek().Is("create") || r.Peek().Is("alter")) {
            ReadStatement(batch, r, at);
            if (r.Position() == at) r.Skip();
          } else {
            r.Skip();
          }
        }
        AddTags(batch, comments);
      });
}

}  // namespace tessary::analysis
