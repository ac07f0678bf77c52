#include "output/CatalogueDiff.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary {

namespace {

struct KindInfo {
  ChangeKind Kind;
  const char* Name;
  const char* Text;
};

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
};

const KindInfo& Info(ChangeKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// "VARCHAR (10)" and "varchar(10)" are one type.
std::string TypeKey(const std::string& type) {
  std::string key;
  for (char c : vb::LCase(type))
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') key += c;
  return key;
}

// The names of a list in order, keyed for lookup, with their 1-based positions.
template <class Items, class NameOf>
std::unordered_map<std::string, size_t> Positions(const Items& items, NameOf nameOf) {
  std::unordered_map<std::string, size_t> positions;
  size_t n = 0;
  for (const auto& item : items) positions.emplace(NameLookupKey(nameOf(*item)), ++n);
  return positions;
}

std::string ErrorLabel(const ErrorDetail& e) {
  if (!e.Message.empty()) return e.Message;
  if (!e.Identifier.empty()) return e.Identifier;
  return std::to_string(e.MessageNumber);
}

// Sets whether the change breaks callers, and the rule that says why. required: an added
// parameter has no default.
void Classify(CatalogueChange& c, bool required) {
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
      return set(false, "callers that read columns by name still work");
    case ChangeKind::ColumnRemoved:
      return set(true, "callers that read a removed column fail");
    case ChangeKind::ErrorAdded:
      return set(false, "callers see the new error only where the procedure now fails");
    case ChangeKind::ErrorRemoved:
      return set(false, "a handler for an error that is no longer raised does no harm");
    case ChangeKind::CallAdded:
    case ChangeKind::CallRemoved:
      return set(false, "what a procedure calls is its own business; its callers see no change");
  }
}

CatalogueChange ProcedureChange(const std::string& name, ChangeKind kind) {
  CatalogueChange change;
  change.Procedure = name;
  change.Kind = kind;
  Classify(change, false);
  return change;
}

class ProcedureDiff {
 public:
  ProcedureDiff(const ProcDetail& oldP, const ProcDetail& newP, std::vector<CatalogueChange>& out)
      : old_(oldP), new_(newP), out_(out) {}

  void Run() {
    Parameters();
    ResultSets();
    Lists(
        *old_.RaiseErrors, *new_.RaiseErrors, [](const ErrorDetail& e) { return ErrorLabel(e); },
        ChangeKind::ErrorAdded, ChangeKind::ErrorRemoved, "error ");
    Lists(
        *old_.Execs, *new_.Execs, [](const AttributeItem& e) { return CleanName(e.Key); }, ChangeKind::CallAdded,
        ChangeKind::CallRemoved, "");
  }

 private:
  void Add(ChangeKind kind, std::string subject, std::string oldValue = {}, std::string newValue = {},
           bool required = false) {
    CatalogueChange change;
    change.Procedure = new_.Name;
    change.Kind = kind;
    change.Subject = std::move(subject);
    change.Old = std::move(oldValue);
    change.New = std::move(newValue);
    Classify(change, required);
    out_.push_back(std::move(change));
  }

  void Parameters() {
    const auto& oldList = *old_.ParameterDetails;
    const auto& newList = *new_.ParameterDetails;
    const auto nameOf = [](const ParameterDetail& p) { return p.Name.empty() ? p.CollectionKey : p.Name; };
    const auto oldPositions = Positions(oldList, nameOf);
    for (const auto& p : newList) {
      const std::string subject = "@" + nameOf(*p);
      if (!oldList.Exists(nameOf(*p))) {
        Add(ChangeKind::ParameterAdded, subject, {}, p->DataType, p->Required);
        continue;
      }
      const ParameterDetail& o = *oldList.Item(nameOf(*p));
      if (TypeKey(o.DataType) != TypeKey(p->DataType))
        Add(ChangeKind::ParameterRetyped, subject, o.DataType, p->DataType);
      if (o.DefaultValue.empty() && !p->DefaultValue.empty())
        Add(ChangeKind::DefaultAdded, subject, {}, p->DefaultValue);
      if (!o.DefaultValue.empty() && p->DefaultValue.empty()) Add(ChangeKind::DefaultDropped, subject, o.DefaultValue);
      if (!o.DefaultValue.empty() && !p->DefaultValue.empty() && o.DefaultValue != p->DefaultValue)
        Add(ChangeKind::DefaultChanged, subject, o.DefaultValue, p->DefaultValue);
      if (!o.Output && p->Output) Add(ChangeKind::OutputAdded, subject);
      if (o.Output && !p->Output) Add(ChangeKind::OutputDropped, subject);
    }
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

  void ResultSets() {
    for (const auto& rs : *new_.ResultSets) {
      const std::string subject = "result set " + rs->Key;
      if (!old_.ResultSets->Exists(rs->Key)) {
        Add(ChangeKind::ResultSetAdded, subject);
        continue;
      }
      const ResultSet& o = *old_.ResultSets->Item(rs->Key);
      Lists(
          *o.Columns, *rs->Columns, [](const AttributeItem& c) { return c.Key; }, ChangeKind::ColumnAdded,
          ChangeKind::ColumnRemoved, "", " of " + subject);
    }
    for (const auto& rs : *old_.ResultSets)
      if (!new_.ResultSets->Exists(rs->Key)) Add(ChangeKind::ResultSetRemoved, "result set " + rs->Key);
  }

  // Entries of the new list missing from the old one, then the reverse, compared by name.
  template <class List, class NameOf>
  void Lists(const List& oldList, const List& newList, NameOf nameOf, ChangeKind added, ChangeKind removed,
             const std::string& prefix, const std::string& suffix = {}) {
    const auto oldNames = Positions(oldList, nameOf);
    const auto newNames = Positions(newList, nameOf);
    for (const auto& item : newList)
      if (!oldNames.count(NameLookupKey(nameOf(*item)))) Add(added, prefix + nameOf(*item) + suffix);
    for (const auto& item : oldList)
      if (!newNames.count(NameLookupKey(nameOf(*item)))) Add(removed, prefix + nameOf(*item) + suffix);
  }

  const ProcDetail& old_;
  const ProcDetail& new_;
  std::vector<CatalogueChange>& out_;
};

}  // namespace

const char* KindText(ChangeKind kind) { return Info(kind).Text; }
const char* KindName(ChangeKind kind) { return Info(kind).Name; }

std::vector<CatalogueChange> DiffCatalogues(const ProcDetails& oldProcs, const ProcDetails& newProcs) {
  std::vector<CatalogueChange> changes;
  for (const auto& p : newProcs) {
    if (oldProcs.Exists(p->Name)) {
      ProcedureDiff(*oldProcs.Item(p->Name), *p, changes).Run();
    } else {
      changes.push_back(ProcedureChange(p->Name, ChangeKind::ProcedureAdded));
    }
  }
  for (const auto& p : oldProcs)
    if (!newProcs.Exists(p->Name)) changes.push_back(ProcedureChange(p->Name, ChangeKind::ProcedureRemoved));
  return changes;
}

}  // namespace tessary
