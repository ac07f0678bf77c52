/*
 * Builds the cross-reference links between catalogued procedures and objects from the names each
 * one reads, changes and calls, and from its parameter types. LinkObjects first clears every link
 * list it fills, then links each object and then each procedure, so a second run gives the same
 * lists rather than doubled ones. Each name is resolved against the catalogue by kind. Each hit is
 * written both ways: onto the user's list and onto the found object's ReadBy, ChangedBy, Trigger
 * or ReferencedBy list.
 */
#include "output/ObjectLinks.h"

#include <span>
#include <string>

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary::inline output {

namespace {

// A page to link to: its name, its kind and its page's key.
struct Target {
  std::string Name, Label, IndexKey;
};

Target Of(const ObjectDetail& object) { return {object.Name, ObjectKindLabel(object.Kind), object.IndexKeyString()}; }
Target Of(const ProcDetail& proc) { return {proc.Name, ObjectKindLabel(ObjectKind::Procedure), proc.IndexKeyString()}; }

void Link(LinkDetails& links, const Target& target) { links.Add(target.Name, target.Label, target.IndexKey); }

// "server.db.dbo.T" and "db.dbo.T" name dbo.T of this database as far as the pages go.
std::string LastTwoParts(const std::string& name) {
  const auto parts = vb::Split(name, ".");
  if (parts.size() <= 2) return name;
  // Example: "srv.db.dbo.T" gives "dbo.T", and "db..T", whose schema part is empty, also gives
  // "dbo.T". A name of one or two parts comes back unchanged.
  return parts[parts.size() - 2].empty() ? "dbo." + parts.back() : parts[parts.size() - 2] + "." + parts.back();
}

ObjectDetailPtr Resolve(const ObjectDetails& objects, const std::string& name, std::initializer_list<ObjectKind> kinds) {
  // The name as written is tried before its shortened form, and each form tries the kinds in
  // order. So a table wins over a view or function of the same name.
  for (const std::string& candidate : {name, LastTwoParts(name)}) {
    for (ObjectKind kind : kinds) {
      if (ObjectDetailPtr found = objects.Find(kind, candidate)) return found;
    }
  }
  return nullptr;
}

constexpr std::initializer_list<ObjectKind> kReadable = {ObjectKind::Table, ObjectKind::View, ObjectKind::Function};
constexpr std::initializer_list<ObjectKind> kChangeable = {ObjectKind::Table, ObjectKind::View};

// The links of one reader (a procedure or an object) to what it reads and changes, and back.
void LinkUses(const ObjectDetails& objects, const Target& user, std::span<const std::string> reads,
              std::span<const std::string> changes, LinkDetails& readLinks, LinkDetails& changeLinks) {
  for (const auto& name : reads) {
    // The user's own name is skipped so that an object is not listed as reading itself.
    if (const ObjectDetailPtr object = Resolve(objects, name, kReadable); object && object->Name != user.Name) {
      Link(readLinks, Of(*object));
      Link(*object->ReadByLinks, user);
    }
  }
  for (const auto& name : changes) {
    if (const ObjectDetailPtr object = Resolve(objects, name, kChangeable)) {
      Link(changeLinks, Of(*object));
      Link(*object->ChangedByLinks, user);
    }
  }
}

// Parameters of a table type ("dbo.OrderLines READONLY") link the type to its users.
void LinkTableTypes(const ObjectDetails& objects, const Target& user, const ParameterDetails& params,
                    LinkDetails& used) {
  for (const auto& param : params) {
    std::string type = vb::Trim(param->DataType);
    // Only the first word is the type. InStr is one-based, so Left(type, blank - 1) drops "
    // READONLY" and anything after it.
    if (const int32_t blank = vb::InStr(type, " ")) type = vb::Left(type, blank - 1);
    if (const ObjectDetailPtr tableType = Resolve(objects, type, {ObjectKind::TableType})) {
      Link(used, Of(*tableType));
      Link(*tableType->ReadByLinks, user);
    }
  }
}

void LinkObject(Catalogue& catalogue, ObjectDetail& object) {
  const Target self = Of(object);
  LinkUses(catalogue.Objects, self, object.Reads, object.Changes, *object.ReadLinks, *object.ChangeLinks);
  LinkTableTypes(catalogue.Objects, self, *object.Parameters, *object.ReadLinks);
  for (const auto& name : object.Calls) {
    const ProcDetailPtr proc = catalogue.Procs.Find(name, true);
    if (!proc) continue;
    Link(*object.CallLinks, Of(*proc));
    // Only triggers are added to the procedure's calling triggers; a call from any other kind
    // shows only on the caller's own page.
    if (object.Kind == ObjectKind::Trigger) Link(proc->CallingTriggers.Edit(), self);
  }
  // DDL triggers are not linked to a table; their page shows the target as a scope.
  if (object.Kind == ObjectKind::Trigger && !object.DdlTrigger) {
    if (const ObjectDetailPtr target = Resolve(catalogue.Objects, object.TriggerTarget, kChangeable)) {
      Link(*target->TriggerLinks, self);
      Link(*object.TriggerLinks, Of(*target));
    }
  }
  for (const auto& key : object.Keys) {
    if (key.Kind != KeyDetail::Type::ForeignKey) continue;
    if (const ObjectDetailPtr target = Resolve(catalogue.Objects, key.ReferencedTable, {ObjectKind::Table})) {
      Link(*object.ReferencesTo, Of(*target));
      Link(*target->ReferencedBy, self);
    }
  }
}

}  // namespace

void LinkObjects(Catalogue& catalogue) {
  for (const auto& object : catalogue.Objects) {
    // Clearing every list first keeps a second run from adding each link again.
    for (const auto& links : {object->ReadLinks, object->ChangeLinks, object->CallLinks, object->ReadByLinks,
                              object->ChangedByLinks, object->ReferencedBy, object->ReferencesTo, object->TriggerLinks})
      links->RemoveAll();
  }
  for (const auto& proc : catalogue.Procs) {
    proc->CallingTriggers = {};
    proc->ObjectsUsed = {};
  }
  for (const auto& object : catalogue.Objects) LinkObject(catalogue, *object);
  for (const auto& proc : catalogue.Procs) {
    LinkDetails& used = proc->ObjectsUsed.Edit();
    // A procedure's reads and changes both go into its one ObjectsUsed list.
    LinkUses(catalogue.Objects, Of(*proc), proc->Reads, proc->Changes, used, used);
    // Function calls are resolved as reads only; the empty changes span adds nothing.
    LinkUses(catalogue.Objects, Of(*proc), proc->FunctionCalls, {}, used, used);
    LinkTableTypes(catalogue.Objects, Of(*proc), *proc->ParameterDetails, used);
  }
}

}  // namespace tessary::output
