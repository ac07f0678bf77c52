/*
 * Maps each ObjectKind to its option word, labels and page prefix through one table, parses and
 * prints sets of kinds, and keeps the run's catalogue of objects. ObjectDetails files each record
 * under a key built from its kind and the lookup form of its cleaned name, so a redefinition lands
 * on the earlier record's key. Add carries the earlier record's Creates over and gives every
 * record, new or redefined, a fresh IndexKey from one counter. Find tries the name as given and
 * then its other owner form. FindAny runs Find over every kind except procedures.
 */
#include "model/SqlObjects.h"

#include <algorithm>

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary::inline model {

namespace {

struct KindNames {
  ObjectKind Kind;
  const char* Option;
  const char* Label;
  const char* Plural;
  const char* Prefix;  // of page names
};

// NamesOf indexes this table by the enum's value, so its rows must stay in the order ObjectKind
// declares.
constexpr KindNames kKindNames[] = {
    {ObjectKind::Procedure, "procedures", "Stored procedure", "Stored procedures", ""},
    {ObjectKind::Function, "functions", "Function", "Functions", "fn"},
    {ObjectKind::View, "views", "View", "Views", "vw"},
    {ObjectKind::Trigger, "triggers", "Trigger", "Triggers", "tr"},
    {ObjectKind::Table, "tables", "Table", "Tables", "tb"},
    {ObjectKind::TableType, "types", "Table type", "Table types", "tt"},
};

const KindNames& NamesOf(ObjectKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

}  // namespace

std::string ObjectKindOption(ObjectKind kind) { return NamesOf(kind).Option; }
std::string ObjectKindLabel(ObjectKind kind) { return NamesOf(kind).Label; }
std::string ObjectKindPlural(ObjectKind kind) { return NamesOf(kind).Plural; }

std::optional<ObjectKind> ObjectKindFromOption(const std::string& word) {
  // The word is trimmed and lower-cased, so " Views " matches, but the singular "view" does not.
  const std::string lower = vb::LCase(vb::Trim(word));
  for (const auto& names : kKindNames) {
    if (lower == names.Option) return names.Kind;
  }
  return std::nullopt;
}

ObjectKindSet ObjectKindSet::All() {
  ObjectKindSet all;
  // Sets all six bits, one for each entry of kObjectKinds.
  for (ObjectKind kind : kObjectKinds) all = all.With(kind);
  return all;
}

std::optional<ObjectKindSet> ObjectKindSet::Parse(const std::string& list, std::string& bad) {
  // "ALL" is accepted on its own. Inside a list such as "views,all", the word "all" fails as a bad
  // word.
  if (vb::LCase(vb::Trim(list)) == "all") return All();
  ObjectKindSet set;
  for (const std::string& word : vb::Split(list, ",")) {
    // Blank words are skipped, so "views,,tables," gives views and tables. An empty or blank list
    // gives an empty set, not ProceduresOnly.
    if (vb::Trim(word).empty()) continue;
    const auto kind = ObjectKindFromOption(word);
    if (!kind) {
      bad = vb::Trim(word);
      return std::nullopt;
    }
    set = set.With(*kind);
  }
  return set;
}

ObjectKindSet ObjectKindSet::With(ObjectKind kind) const {
  ObjectKindSet out = *this;
  // Bit is 1 shifted by the enum value; Table (4) sets 16.
  out.bits_ |= Bit(kind);
  return out;
}

std::string ObjectKindSet::ToString() const {
  std::string out;
  for (ObjectKind kind : kObjectKinds) {
    // All() prints as "procedures,functions,views,triggers,tables,types".
    if (Has(kind)) out += (out.empty() ? "" : ",") + ObjectKindOption(kind);
  }
  return out;
}

std::string KeyTypeLabel(KeyDetail::Type type) {
  switch (type) {
    case KeyDetail::Type::PrimaryKey:
      return "Primary key";
    case KeyDetail::Type::Unique:
      return "Unique";
    case KeyDetail::Type::ForeignKey:
      return "Foreign key";
    case KeyDetail::Type::Check:
      return "Check";
  }
  // Reached only for a value outside the four named types.
  return {};
}

// A table with IndexKey 3 gives "tb_3". Procedures have an empty prefix, so procedure 3 gives
// "_3".
std::string ObjectDetail::IndexKeyString() const { return std::string(NamesOf(Kind).Prefix) + "_" + std::to_string(IndexKey); }

ColumnDetail* ObjectDetail::FindColumn(const std::string& name) {
  // The argument is cleaned first, while each stored column name is compared in its lookup form as
  // it stands.
  const std::string key = NameLookupKey(CleanName(name));
  for (auto& column : Columns) {
    if (NameLookupKey(column.Name) == key) return &column;
  }
  return nullptr;
}

bool ObjectDetail::DeclaresColumns() const {
  if (Kind == ObjectKind::Table || Kind == ObjectKind::TableType) return true;
  // A function counts only when at least one column has a type or a computed expression, so a
  // function with no columns gives false.
  return Kind == ObjectKind::Function && std::any_of(Columns.begin(), Columns.end(), [](const ColumnDetail& c) {
           return !c.DataType.empty() || !c.Computed.empty();
         });
}

std::string ObjectDetails::Key(ObjectKind kind, const std::string& cleanedName) {
  // For example, View has value 2, so "dbo.Orders" gets "2:" followed by the lookup form of the
  // name.
  return std::to_string(static_cast<int>(kind)) + ":" + NameLookupKey(cleanedName);
}

std::string ObjectDetails::LookupKeyOf(const ObjectDetail& record) const { return Key(record.Kind, record.Name); }

ObjectDetailPtr ObjectDetails::Add(ObjectKind kind, const std::string& name) {
  auto record = std::make_shared<ObjectDetail>();
  record->Kind = kind;
  record->Name = CleanName(name);
  // The counter rises on every Add, so defining the same object again gives it a new IndexKey and
  // therefore a new page name.
  record->IndexKey = ++counter_;
  const std::string key = Key(kind, record->Name);
  // The earlier record must be read before Store puts the new one under the same key.
  if (const ObjectDetailPtr earlier = KeyedRecords::Find(key)) record->Creates = earlier->Creates;
  Store(record);
  return record;
}

ObjectDetailPtr ObjectDetails::Find(ObjectKind kind, const std::string& name, bool ownerFallback) const {
  const std::string cleaned = CleanName(name);
  ObjectDetailPtr found = KeyedRecords::Find(Key(kind, cleaned));
  // The other owner form is tried only when the name as given finds nothing.
  if (!found && ownerFallback) found = KeyedRecords::Find(Key(kind, OtherOwnerForm(cleaned)));
  return found;
}

ObjectDetailPtr ObjectDetails::FindAny(const std::string& name) const {
  for (ObjectKind kind : kObjectKinds) {
    // Procedures are skipped. Kinds are tried in the order function, view, trigger, table, table
    // type, and the first match wins, with the owner fallback on.
    if (kind == ObjectKind::Procedure) continue;
    if (ObjectDetailPtr found = Find(kind, name)) return found;
  }
  return nullptr;
}

int32_t ObjectDetails::CountOf(ObjectKind kind) const {
  int32_t n = 0;
  // Walks every record, so the cost grows with the size of the whole catalogue.
  for (const auto& object : *this) n += object->Kind == kind ? 1 : 0;
  return n;
}

}  // namespace tessary::model
