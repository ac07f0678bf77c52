/*
 * Compares two catalogues and lists every interface change as a CatalogueChange with its breaking
 * flag and rule. DiffCatalogues matches procedures by name and objects by kind and name, and
 * reports the unmatched ones through WholeChange. Each matched pair goes to a short-lived
 * InterfaceDiff, which compares parameters, result sets, columns, errors and calls and appends to
 * the caller's vector through Add. Both paths end in Classify, which picks the flag and rule from
 * the kind, plus a required flag that only some kinds read. KindText and KindName read the kKinds
 * table, indexed by the enum's value.
 */
#include "output/CatalogueDiff.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary::inline output {

namespace {

// One row of kKinds: the kind it describes, its JSON name and its report text.
struct KindInfo {
  ChangeKind Kind;
  const char* Name;
  const char* Text;
};

// Info indexes this table by the enumerator's value, so the rows stand in the enum's order, one
// per kind; a new kind needs its row at the matching place.
const KindInfo kKinds[] = {
    {ChangeKind::ProcedureAdded, "procedure-added", "procedure added"},
    {ChangeKind::ProcedureRemoved, "procedure-removed", "procedure removed"},
    {ChangeKind::ParameterAdded, "parameter-added", "parameter added"},
    {ChangeKind::ParameterRemoved, "parameter-removed", "parameter removed"},
    {ChangeKind::ParameterRetyped, "parameter-retyped", "parameter retyped"},
    {ChangeKind::ParameterMoved, "parameter-moved", "parameter moved"},
    {ChangeKind::DefaultAdded, "default-added", "default added"},
    {ChangeKind::DefaultDropped, "default-dropped", "default dropped"},
    {ChangeKind::DefaultChanged, "default-changed", "default changed"},
    {ChangeKind::OutputAdded, "output-added", "turned OUTPUT"},
    {ChangeKind::OutputDropped, "output-dropped", "no longer OUTPUT"},
    {ChangeKind::ResultSetAdded, "result-set-added", "result set added"},
    {ChangeKind::ResultSetRemoved, "result-set-removed", "result set removed"},
    {ChangeKind::ColumnAdded, "column-added", "column added"},
    {ChangeKind::ColumnRemoved, "column-removed", "column removed"},
    {ChangeKind::ErrorAdded, "error-added", "error added"},
    {ChangeKind::ErrorRemoved, "error-removed", "error removed"},
    {ChangeKind::CallAdded, "call-added", "call added"},
    {ChangeKind::CallRemoved, "call-removed", "call removed"},
    {ChangeKind::ObjectAdded, "object-added", "added"},
    {ChangeKind::ObjectRemoved, "object-removed", "removed"},
    {ChangeKind::ColumnRetyped, "column-retyped", "column retyped"},
    {ChangeKind::NullabilityChanged, "nullability-changed", "nullability changed"},
    {ChangeKind::ReturnTypeChanged, "return-type-changed", "return type changed"},
    {ChangeKind::FunctionTypeChanged, "function-type-changed", "function type changed"},
};

const KindInfo& Info(ChangeKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// "VARCHAR (10)" and "varchar(10)" are one type.
std::string TypeKey(const std::string& type) {
  // Only letter case and whitespace are evened out, so spellings such as "int" and "integer" still
  // count as different types.
  std::string key;
  for (char c : vb::LCase(type))
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') key += c;
  return key;
}

// The names of a list in order, keyed for lookup, with their 1-based positions.
template <class Items, class NameOf>
std::unordered_map<std::string, size_t> Positions(const Items& items, NameOf nameOf) {
  // The items are pointers, dereferenced for nameOf. On a duplicate name emplace keeps the first
  // position while n still counts on: names a, b, a give a at 1 and b at 2.
  std::unordered_map<std::string, size_t> positions;
  size_t n = 0;
  for (const auto& item : items) positions.emplace(NameLookupKey(nameOf(*item)), ++n);
  return positions;
}

// The most readable label available: the message text, else the identifier, else the message
// number as decimal text.
std::string ErrorLabel(const ErrorDetail& e) {
  if (!e.Message.empty()) return e.Message;
  if (!e.Identifier.empty()) return e.Identifier;
  return std::to_string(e.MessageNumber);
}

// Sets whether the change breaks callers, and the rule that says why. required: an added
// parameter has no default, an added column must be given a value on insert, a changed function
// type turns a scalar function into a table-valued one or back.
void Classify(CatalogueChange& c, bool required) {
  // Every case returns through set, so each kind gets exactly one flag and rule; returning a void
  // call from a void function is allowed.
  auto set = [&c](bool breaking, const char* rule) {
    c.Breaking = breaking;
    c.Rule = rule;
  };
  switch (c.Kind) {
    case ChangeKind::ProcedureAdded:
      return set(false, "a new procedure breaks no caller");
    case ChangeKind::ProcedureRemoved:
      return set(true, "callers of a removed procedure fail");
    case ChangeKind::ParameterAdded:
      // For a function the new parameter breaks callers whether or not it has a default, so
      // required is not read here.
      if (c.Object == ObjectKind::Function)
        return set(true, "every call of a function passes all its parameters, DEFAULT for one with a default");
      return required ? set(true, "every caller must pass a new parameter that has no default")
                      : set(false, "a new parameter with a default can be left out");
    case ChangeKind::ParameterRemoved:
      return set(true, "callers that pass a removed parameter fail");
    case ChangeKind::ParameterRetyped:
      return set(true, "a changed type can reject or alter the values callers pass");
    case ChangeKind::ParameterMoved:
      return set(true, "callers that pass parameters by position pass them to the wrong one");
    case ChangeKind::DefaultAdded:
      return set(false, "calls that pass the parameter still work, and it may now be left out");
    case ChangeKind::DefaultDropped:
      return set(true, "callers that left the parameter out must now pass it");
    case ChangeKind::DefaultChanged:
      return set(false, "calls still work; those that leave the parameter out get the new default");
    case ChangeKind::OutputAdded:
      return set(false, "callers that pass a value still work and may now read it back");
    case ChangeKind::OutputDropped:
      return set(true, "callers that pass the parameter with OUTPUT fail");
    case ChangeKind::ResultSetAdded:
      return set(false, "callers read the result sets they know");
    case ChangeKind::ResultSetRemoved:
      return set(true, "callers that read a removed result set fail");
    case ChangeKind::ColumnAdded:
      return required ? set(true, "inserts that leave out a new NOT NULL column without a default fail")
                      : set(false, "callers that read columns by name still work");
    case ChangeKind::ColumnRemoved:
      return set(true, "callers that read a removed column fail");
    case ChangeKind::ErrorAdded:
      return set(false, "callers see the new error only where the procedure now fails");
    case ChangeKind::ErrorRemoved:
      return set(false, "a handler for an error that is no longer raised does no harm");
    case ChangeKind::CallAdded:
    case ChangeKind::CallRemoved:
      return set(false, "what a procedure calls is its own business; its callers see no change");
    case ChangeKind::ObjectAdded:
      return set(false, "a new object breaks no caller");
    case ChangeKind::ObjectRemoved:
      // Only a removed trigger is compatible; every other removed kind breaks.
      return c.Object == ObjectKind::Trigger ? set(false, "nothing calls a trigger by its name")
                                             : set(true, "statements that use a removed object fail");
    case ChangeKind::ColumnRetyped:
      return set(true, "a changed type can reject or alter the values written and read");
    case ChangeKind::NullabilityChanged:
      return set(true, "a column turned NOT NULL rejects NULLs written to it; one turned NULL hands NULLs to readers");
    case ChangeKind::ReturnTypeChanged:
      return set(true, "a changed type can reject or alter the value callers use");
    case ChangeKind::FunctionTypeChanged:
      // Object passes required as IsScalar(old) || IsScalar(new), so only a change between two
      // subtypes that are both not "Scalar" counts as compatible.
      return required ? set(true, "a scalar function and a table-valued one are called in different places")
                      : set(false, "both are table-valued; callers select from it alike");
  }
}

// A change to a whole procedure or object: Subject, Old and New stay empty, and required is false
// because none of the four kinds passed here reads it.
CatalogueChange WholeChange(ObjectKind object, const std::string& name, ChangeKind kind) {
  CatalogueChange change;
  change.Object = object;
  change.Name = name;
  change.Kind = kind;
  Classify(change, false);
  return change;
}

bool IsScalar(const ObjectDetail& function) { return function.Subtype == "Scalar"; }

// The changes within one procedure or object that both catalogues hold.
class InterfaceDiff {
 public:
  // name_ and out_ are references, so the name and the vector must outlive the diff;
  // DiffCatalogues makes one per matched pair and drops it at once.
  InterfaceDiff(ObjectKind object, const std::string& name, std::vector<CatalogueChange>& out)
      : object_(object), name_(name), out_(out) {}

  // The order of this procedure's changes is parameters, result sets, errors, then calls. Errors
  // are matched by ErrorLabel with the subject prefix "error "; calls by the cleaned key of each
  // exec entry, with no prefix.
  void Procedure(const ProcDetail& o, const ProcDetail& n) {
    Parameters(*o.ParameterDetails, *n.ParameterDetails);
    ResultSets(o, n);
    Lists(
        *o.RaiseErrors, *n.RaiseErrors, [](const ErrorDetail& e) { return ErrorLabel(e); }, ChangeKind::ErrorAdded,
        ChangeKind::ErrorRemoved, "error ");
    Lists(
        *o.Execs, *n.Execs, [](const AttributeItem& e) { return CleanName(e.Key); }, ChangeKind::CallAdded,
        ChangeKind::CallRemoved, "");
  }

  void Object(const ObjectDetail& o, const ObjectDetail& n) {
    // Kind, return type and parameters are compared for functions only. The return type is
    // compared only when the subtype is unchanged and scalar, since a subtype change is reported
    // on its own. Columns are compared for every kind.
    if (object_ == ObjectKind::Function) {
      if (o.Subtype != n.Subtype)
        Add(ChangeKind::FunctionTypeChanged, "", o.Subtype, n.Subtype, IsScalar(o) || IsScalar(n));
      else if (IsScalar(n) && TypeKey(o.ReturnType) != TypeKey(n.ReturnType))
        Add(ChangeKind::ReturnTypeChanged, "", o.ReturnType, n.ReturnType);
      Parameters(*o.Parameters, *n.Parameters);
    }
    Columns(o.Columns, n.Columns);
  }

 private:
  // Stamps the change with the diff's object kind and name, classifies it, and appends it to the
  // caller's vector.
  void Add(ChangeKind kind, std::string subject, std::string oldValue = {}, std::string newValue = {},
           bool required = false) {
    CatalogueChange change;
    change.Object = object_;
    change.Name = name_;
    change.Kind = kind;
    change.Subject = std::move(subject);
    change.Old = std::move(oldValue);
    change.New = std::move(newValue);
    Classify(change, required);
    out_.push_back(std::move(change));
  }

  void Parameters(const ParameterDetails& oldList, const ParameterDetails& newList) {
    // A parameter is named by its text, or by its key when the text is empty; the same function
    // keys positions, lookups and subjects.
    const auto nameOf = [](const ParameterDetail& p) { return p.Name.empty() ? p.Name.Key() : p.Name.str(); };
    const auto oldPositions = Positions(oldList, nameOf);
    // First pass over the new list: an unmatched name is an addition whose required flag decides
    // its rule. A matched one is checked for type, default and OUTPUT, and the three default tests
    // never overlap.
    for (const auto& p : newList) {
      const std::string subject = "@" + nameOf(*p);
      if (!oldList.Exists(nameOf(*p))) {
        Add(ChangeKind::ParameterAdded, subject, {}, p->DataType, p->Required);
        continue;
      }
      const ParameterDetail& o = *oldList.Item(nameOf(*p));
      if (TypeKey(o.DataType) != TypeKey(p->DataType))
        Add(ChangeKind::ParameterRetyped, subject, o.DataType, p->DataType);
      if (o.DefaultValue().empty() && !p->DefaultValue().empty())
        Add(ChangeKind::DefaultAdded, subject, {}, p->DefaultValue());
      if (!o.DefaultValue().empty() && p->DefaultValue().empty()) Add(ChangeKind::DefaultDropped, subject, o.DefaultValue());
      if (!o.DefaultValue().empty() && !p->DefaultValue().empty() && o.DefaultValue() != p->DefaultValue())
        Add(ChangeKind::DefaultChanged, subject, o.DefaultValue(), p->DefaultValue());
      if (!o.Output && p->Output) Add(ChangeKind::OutputAdded, subject);
      if (o.Output && !p->Output) Add(ChangeKind::OutputDropped, subject);
    }
    // Second pass over the old list: a name missing from the new list is removed, and one whose
    // 1-based position differs is moved. Old (@a), new (@x, @a) gives @x added and @a moved from
    // position 1 to position 2.
    const auto newPositions = Positions(newList, nameOf);
    for (const auto& o : oldList) {
      const auto key = NameLookupKey(nameOf(*o));
      const auto moved = newPositions.find(key);
      if (moved == newPositions.end()) {
        Add(ChangeKind::ParameterRemoved, "@" + nameOf(*o), o->DataType);
      } else if (const size_t before = oldPositions.at(key); before != moved->second) {
        Add(ChangeKind::ParameterMoved, "@" + nameOf(*o), "position " + std::to_string(before),
            "position " + std::to_string(moved->second));
      }
    }
  }

  void ResultSets(const ProcDetail& oldP, const ProcDetail& newP) {
    for (const auto& rs : *newP.ResultSets) {
      // Result sets are matched by key. Their columns are matched by name through Lists, so with
      // key "1" a new column Total gets the subject "Total of result set 1".
      const std::string key = rs->Key.str();
      const std::string subject = "result set " + key;
      if (!oldP.ResultSets->Exists(key)) {
        Add(ChangeKind::ResultSetAdded, subject);
        continue;
      }
      const ResultSet& o = *oldP.ResultSets->Item(key);
      Lists(
          *o.Columns, *rs->Columns, [](const AttributeItem& c) { return c.Key; }, ChangeKind::ColumnAdded,
          ChangeKind::ColumnRemoved, "", " of " + subject);
    }
    for (const auto& rs : *oldP.ResultSets)
      if (const std::string key = rs->Key.str(); !newP.ResultSets->Exists(key))
        Add(ChangeKind::ResultSetRemoved, "result set " + key);
  }

  // The columns of a table, table type, view or table-valued function, compared by name. A view's
  // columns carry no type, so only what both sides state is compared.
  void Columns(const std::vector<ColumnDetail>& oldList, const std::vector<ColumnDetail>& newList) {
    // Required columns and nullability are judged only for tables and table types, whose inserts
    // must supply a value.
    const bool stored = object_ == ObjectKind::Table || object_ == ObjectKind::TableType;
    // A linear search by lookup key that returns the first match, or nullptr when there is none.
    const auto find = [](const std::vector<ColumnDetail>& list, const std::string& name) {
      const std::string key = NameLookupKey(name);
      const auto it =
          std::find_if(list.begin(), list.end(), [&](const auto& c) { return NameLookupKey(c.Name) == key; });
      return it == list.end() ? nullptr : &*it;
    };
    for (const ColumnDetail& c : newList) {
      const std::string subject = "column " + c.Name;
      const ColumnDetail* o = find(oldList, c.Name);
      if (!o) {
        Add(ChangeKind::ColumnAdded, subject, {}, c.DataType,
            stored && !c.Nullable && c.Default.empty() && !c.Identity && c.Computed.empty());
        continue;
      }
      // A side with no stated type, such as a view's column, is left out of the type comparison.
      if (!o->DataType.empty() && !c.DataType.empty() && TypeKey(o->DataType) != TypeKey(c.DataType))
        Add(ChangeKind::ColumnRetyped, subject, o->DataType, c.DataType);
      // Computed columns are skipped here, since their nullability is not written by inserts.
      if (stored && o->Computed.empty() && c.Computed.empty() && o->Nullable != c.Nullable)
        Add(ChangeKind::NullabilityChanged, subject, o->Nullable ? "NULL" : "NOT NULL",
            c.Nullable ? "NULL" : "NOT NULL");
    }
    // Removed columns are reported after all additions and changes.
    for (const ColumnDetail& o : oldList)
      if (!find(newList, o.Name)) Add(ChangeKind::ColumnRemoved, "column " + o.Name, o.DataType);
  }

  // Entries of the new list missing from the old one, then the reverse, compared by name.
  template <class List, class NameOf>
  void Lists(const List& oldList, const List& newList, NameOf nameOf, ChangeKind added, ChangeKind removed,
             const std::string& prefix, const std::string& suffix = {}) {
    // Positions serves only as a name set here, so duplicate names collapse and are reported at
    // most once per list.
    const auto oldNames = Positions(oldList, nameOf);
    const auto newNames = Positions(newList, nameOf);
    for (const auto& item : newList)
      if (!oldNames.count(NameLookupKey(nameOf(*item)))) Add(added, prefix + nameOf(*item) + suffix);
    for (const auto& item : oldList)
      if (!newNames.count(NameLookupKey(nameOf(*item)))) Add(removed, prefix + nameOf(*item) + suffix);
  }

  ObjectKind object_;
  const std::string& name_;
  std::vector<CatalogueChange>& out_;
};

}  // namespace

const char* KindText(ChangeKind kind) { return Info(kind).Text; }
const char* KindName(ChangeKind kind) { return Info(kind).Name; }

// Example: a table named dbo.Orders gives "table dbo.Orders", taking the kind label in lower case;
// a procedure gives just its name.
std::string ChangedObjectTitle(const CatalogueChange& change) {
  return change.Object == ObjectKind::Procedure ? change.Name
                                                : vb::LCase(ObjectKindLabel(change.Object)) + " " + change.Name;
}

std::vector<CatalogueChange> DiffCatalogues(const ProcDetails& oldProcs, const ObjectDetails& oldObjects,
                                            const ProcDetails& newProcs, const ObjectDetails& newObjects) {
  std::vector<CatalogueChange> changes;
  for (const auto& p : newProcs) {
    // Procedures are matched by name alone; each matched pair is compared old against new.
    if (oldProcs.Exists(p->Name))
      InterfaceDiff(ObjectKind::Procedure, p->Name, changes).Procedure(*oldProcs.Item(p->Name), *p);
    else
      changes.push_back(WholeChange(ObjectKind::Procedure, p->Name, ChangeKind::ProcedureAdded));
  }
  for (const auto& p : oldProcs)
    if (!newProcs.Exists(p->Name))
      changes.push_back(WholeChange(ObjectKind::Procedure, p->Name, ChangeKind::ProcedureRemoved));
  for (const auto& o : newObjects) {
    // Objects are matched by kind and name, so an object whose name stays the same but whose kind
    // changes shows up as one removed and one added.
    if (const ObjectDetailPtr earlier = oldObjects.Find(o->Kind, o->Name, false))
      InterfaceDiff(o->Kind, o->Name, changes).Object(*earlier, *o);
    else
      changes.push_back(WholeChange(o->Kind, o->Name, ChangeKind::ObjectAdded));
  }
  for (const auto& o : oldObjects)
    if (!newObjects.Find(o->Kind, o->Name, false))
      changes.push_back(WholeChange(o->Kind, o->Name, ChangeKind::ObjectRemoved));
  return changes;
}

std::vector<CatalogueChange> DiffCatalogues(const ProcDetails& oldProcs, const ProcDetails& newProcs) {
  // The empty object lists leave the object loops with nothing to do, so only procedure changes
  // come back.
  return DiffCatalogues(oldProcs, ObjectDetails(), newProcs, ObjectDetails());
}

}  // namespace tessary::output
