#pragma once
// The records of the programmable objects beside procedures: functions, views, triggers, tables
// and table types, with their columns, keys and indexes, what they read, change and call, and the
// run's catalogue of them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/KeyedRecords.h"
#include "model/LinkDetails.h"
#include "model/ParameterDetails.h"

namespace tessary::inline model {

// Where a definition stands: a source file (relative to the source folder) and a 1-based line.
struct SourcePosition {
  std::string File;
  int32_t Line = 0;  // 0: not known
};

enum class ObjectKind { Procedure, Function, View, Trigger, Table, TableType };
inline constexpr std::array<ObjectKind, 6> kObjectKinds = {ObjectKind::Procedure, ObjectKind::Function,
                                                           ObjectKind::View,      ObjectKind::Trigger,
                                                           ObjectKind::Table,     ObjectKind::TableType};

// The word of the --objects option and the project file: procedures, functions, views, triggers,
// tables, types.
std::string ObjectKindOption(ObjectKind kind);
std::optional<ObjectKind> ObjectKindFromOption(const std::string& word);
// "Function", "Table type": what a page calls the object.
std::string ObjectKindLabel(ObjectKind kind);
// "Functions", "Table types": the heading of a group of them.
std::string ObjectKindPlural(ObjectKind kind);

// The kinds a run documents, as a set of flags.
class ObjectKindSet {
 public:
  static ObjectKindSet All();
  static ObjectKindSet ProceduresOnly() { return ObjectKindSet().With(ObjectKind::Procedure); }
  // "procedures,views" or "all"; nullopt names the first word that is no kind in `bad`.
  static std::optional<ObjectKindSet> Parse(const std::string& list, std::string& bad);

  ObjectKindSet With(ObjectKind kind) const;
  bool Has(ObjectKind kind) const { return (bits_ & Bit(kind)) != 0; }
  // Any kind besides procedures.
  bool HasObjects() const { return (bits_ & ~Bit(ObjectKind::Procedure)) != 0; }
  // "procedures,functions": the words of the kinds, in the order of kObjectKinds.
  std::string ToString() const;
  bool operator==(const ObjectKindSet&) const = default;

 private:
  static unsigned Bit(ObjectKind kind) { return 1u << static_cast<unsigned>(kind); }
  unsigned bits_ = 0;
};

// A column of a table, table type, view or table-valued function.
struct ColumnDetail {
  std::string Name;
  std::string DataType;  // as written; empty for a computed column or a view's column
  bool Nullable = true;
  bool Identity = false;
  std::string Default;   // the DEFAULT expression, as written
  std::string Computed;  // the expression of a computed column (AS ...)
  std::string Description;
  int32_t Line = 0;
};

// A primary key, unique, foreign key or check constraint.
struct KeyDetail {
  enum class Type { PrimaryKey, Unique, ForeignKey, Check };
  Type Kind = Type::PrimaryKey;
  std::string Name;  // empty when the script leaves it to the server
  std::vector<std::string> Columns;
  std::string ReferencedTable;  // foreign keys: the cleaned name
  std::vector<std::string> ReferencedColumns;
  std::string Expression;  // checks
  std::string Actions;     // foreign keys: "ON DELETE CASCADE" and the like
};
std::string KeyTypeLabel(KeyDetail::Type type);

struct IndexDetail {
  std::string Name;
  bool Unique = false;
  std::string Structure;  // CLUSTERED, NONCLUSTERED, COLUMNSTORE or empty
  std::vector<std::string> Columns;
  std::vector<std::string> Included;
  std::string Filter;  // WHERE ...
};

class ObjectDetail {
 public:
  ObjectKind Kind = ObjectKind::Table;
  std::string Name;  // cleaned: "dbo.Orders"
  std::string Description;
  std::string Source;  // the creating batch (hidden marks in place), when sources are included
  std::string SourceFilename;
  int32_t SourceLine = 0;
  int32_t SourceFirstLine = 1;  // the line of SourceFilename on which Source begins
  // Where the object was created (CREATE, not ALTER nor CREATE OR ALTER), earliest first; a later
  // definition that replaces the record keeps them.
  std::vector<SourcePosition> Creates;
  int32_t IndexKey = 0;
  std::string Example;

  std::string Subtype;     // functions: "Scalar", "Inline table-valued", "Multi-statement table-valued", "CLR"
  std::string ReturnType;  // scalar functions; the table variable of a multi-statement function
  std::string ExternalName;  // CLR: Assembly.Class.Method
  ParameterDetailsPtr Parameters;
  std::vector<ColumnDetail> Columns;
  std::vector<KeyDetail> Keys;
  std::vector<IndexDetail> Indexes;

  // Triggers: the table or view (DML), or DATABASE / ALL SERVER (DDL).
  std::string TriggerTarget;
  bool DdlTrigger = false;
  std::string Timing;  // AFTER, INSTEAD OF (FOR is written AFTER)
  std::vector<std::string> Events;

  // What the body reads, changes and executes, as named (cleaned names, in order found).
  std::vector<std::string> Reads, Changes, Calls;

  // Filled by the link pass: links to pages of the catalogue.
  LinkDetailsPtr ReadLinks = std::make_shared<LinkDetails>();        // tables, views, functions read
  LinkDetailsPtr ChangeLinks = std::make_shared<LinkDetails>();      // tables changed
  LinkDetailsPtr CallLinks = std::make_shared<LinkDetails>();        // procedures executed
  LinkDetailsPtr ReadByLinks = std::make_shared<LinkDetails>();      // who reads this one
  LinkDetailsPtr ChangedByLinks = std::make_shared<LinkDetails>();   // who changes this table
  LinkDetailsPtr ReferencedBy = std::make_shared<LinkDetails>();     // tables whose foreign keys point here
  LinkDetailsPtr ReferencesTo = std::make_shared<LinkDetails>();     // tables this one's foreign keys point to
  // Triggers on this table or view; on a trigger, the table or view it is on.
  LinkDetailsPtr TriggerLinks = std::make_shared<LinkDetails>();

  // "tb_3": a prefix per kind and the record's order number; page names never depend on the name.
  std::string IndexKeyString() const;
  std::string HTMLFileName() const { return IndexKeyString() + ".html"; }
  // The column of that name (compared without regard to case), or null.
  ColumnDetail* FindColumn(const std::string& name);
  // Whether the script states each column's type, nullability and default: tables, table types
  // and functions that declare the table they return. The columns of views and inline functions
  // are the names of a SELECT.
  bool DeclaresColumns() const;
};
using ObjectDetailPtr = std::shared_ptr<ObjectDetail>;

// The objects of a run in the order made, keyed by kind and cleaned name; a later definition of
// the same object (ALTER, or CREATE again) replaces the earlier one and inherits its Creates.
class ObjectDetails : public KeyedRecords<ObjectDetail, ObjectDetails> {
 public:
  ObjectDetailPtr Add(ObjectKind kind, const std::string& name);
  // The record or null. ownerFallback: also try the name with "dbo." added, or removed.
  ObjectDetailPtr Find(ObjectKind kind, const std::string& name, bool ownerFallback = true) const;
  // The first record of any of the kinds with that name, or null.
  ObjectDetailPtr FindAny(const std::string& name) const;
  int32_t CountOf(ObjectKind kind) const;

 private:
  static std::string Key(ObjectKind kind, const std::string& cleanedName);
  friend class KeyedRecords<ObjectDetail, ObjectDetails>;
  std::string LookupKeyOf(const ObjectDetail& record) const;
  int32_t counter_ = 0;
};

}  // namespace tessary::model
