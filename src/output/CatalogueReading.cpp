/*
 * Reads a catalogue back from its JSON form into the model. CatalogueFromJson builds a new
 * ProcDetails from the "procedures" list, and ObjectsFromJson adds the other object kinds to an
 * ObjectDetails the caller already holds. Lists are walked with ForEach, which hands each element
 * on with its path, such as "procedures[3]". The member readers Text, Flag and Number extend that
 * path, so a wrong type throws with the exact member named. A missing or null member reads as
 * empty, false or zero instead of failing.
 */
#include "output/CatalogueReading.h"

#include "foundation/ErrorHandler.h"
#include "output/CatalogueJson.h"

namespace tessary::inline output {

namespace {

using nlohmann::json;

// Every fault becomes a TessaryError with number 0 from "CatalogueFromJson", whichever reader
// finds it. The message is the path, then the fault: "procedures[3].parameters is not a list".
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw TessaryError(0, "CatalogueFromJson", where + " " + what);
}

// A member that may be missing; one of the wrong type is an error.
std::string Text(const json& object, const char* name, const std::string& where) {
  // Null is treated as missing and gives an empty text, while a number or list in this member
  // throws.
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) Bad(where + "." + name, "is not a text");
  return it->get<std::string>();
}

bool Flag(const json& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return false;
  if (!it->is_boolean()) Bad(where + "." + name, "is not true or false");
  return it->get<bool>();
}

// Only JSON integers pass, so 3.0 is rejected as a float. The value is first read as int64 so that
// 3000000000 is reported as out of range instead of wrapping into a negative int32.
int32_t Number(const json& object, const char* name, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) Bad(where + "." + name, "is not a whole number");
  const auto value = it->get<int64_t>();
  if (value < INT32_MIN || value > INT32_MAX) Bad(where + "." + name, "is out of range");
  return static_cast<int32_t>(value);
}

// Calls each(element, "where[i]") for every element of an optional list of objects.
template <class Each>
void ForEach(const json& object, const char* name, const std::string& where, Each each) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  // At the top level `where` is empty, so the paths start with the list name ("procedures[0]") and
  // carry no leading dot.
  const std::string path = where.empty() ? std::string(name) : where + "." + name;
  if (!it->is_array()) Bad(path, "is not a list");
  for (size_t i = 0; i < it->size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    if (!(*it)[i].is_object()) Bad(at, "is not an object");
    each((*it)[i], at);
  }
}

void ReadKeyedTexts(const json& object, const char* name, const char* keyName, const std::string& where,
                    Attributes& list) {
  ForEach(object, name, where,
          [&](const json& e, const std::string& at) { list.Add(Text(e, keyName, at), Text(e, "description", at)); });
}

void ReadParameters(const json& p, const std::string& where, ParameterDetails& params) {
  ForEach(p, "parameters", where, [&](const json& e, const std::string& at) {
    const std::string name = Text(e, "name", at);
    auto param = params.Add(name, "");
    param->Name = name;
    param->SetDescription(Text(e, "description", at));
    param->DataType = Text(e, "dataType", at);
    param->SetDefaultValue(Text(e, "defaultValue", at));
    // Without an explicit "required", a parameter counts as required exactly when it has no
    // default value. This reads the default set on the line above, so the order of the two steps
    // matters. An explicit true or false always wins.
    param->Required = e.contains("required") ? Flag(e, "required", at) : param->DefaultValue().empty();
    param->Output = Flag(e, "output", at);
    param->Line = Number(e, "line", at);
  });
}

void ReadResultSets(const json& p, const std::string& where, ResultSets& sets) {
  ForEach(p, "resultSets", where, [&](const json& e, const std::string& at) {
    auto rs = sets.Add(Text(e, "key", at), "");
    rs->Description = Text(e, "description", at);
    ReadKeyedTexts(e, "columns", "name", at, *rs->Columns);
    ForEach(e, "dataSources", at, [&](const json& d, const std::string& dAt) {
      rs->DataSources->Add(Text(d, "name", dAt), Text(d, "description", dAt), "");
    });
  });
}

void ReadErrors(const json& p, const std::string& where, ErrorDetails& errors) {
  ForEach(p, "errors", where, [&](const json& e, const std::string& at) {
    ErrorDetail error;
    error.Message = Text(e, "message", at);
    error.Identifier = Text(e, "identifier", at);
    error.MessageNumber = Number(e, "messageNumber", at);
    error.Severity = Text(e, "severity", at);
    error.State = Text(e, "state", at);
    // The collection key is derived from the fields just read, so it must be set after all of
    // them.
    error.CollectionKey = ErrorKey(error);
    errors.AddError(&error);
  });
}

void ReadProcedure(const json& e, const std::string& at, ProcDetails& procs) {
  const std::string name = Text(e, "name", at);
  // A procedure is added under its name, so an empty or missing name throws here, unlike other
  // members that default quietly.
  if (name.empty()) Bad(at + ".name", "is missing");
  auto p = procs.Add(name, "");
  p->Description = Text(e, "description", at);
  p->SetSourceFilename(procs.SharedFilename(Text(e, "sourceFilename", at)));
  p->SourceLine = Number(e, "sourceLine", at);
  p->SetExtraText(&ProcExtras::Example, Text(e, "example", at));
  p->SetExtraText(&ProcExtras::SeeAlso, Text(e, "seeAlso", at));
  p->SetExtraText(&ProcExtras::PageHeader, Text(e, "pageHeader", at));
  p->IconIndex = Number(e, "iconIndex", at);
  p->Override = Flag(e, "override", at);
  p->Executes = Flag(e, "executes", at);
  p->ChangesData = Flag(e, "changesData", at);
  p->Transactional = Flag(e, "transactional", at);
  p->UsesCursors = Flag(e, "usesCursors", at);
  p->UsesTempTables = Flag(e, "usesTempTables", at);
  p->OutputParameter = Flag(e, "outputParameter", at);
  p->Source = Text(e, "source", at);
  p->SetExtraText(&ProcExtras::ExternalName, Text(e, "externalName", at));
  ReadParameters(e, at, *p->ParameterDetails);
  // Return values are keyed by "value", whereas execs and result-set columns are keyed by "name".
  ReadKeyedTexts(e, "returnValues", "value", at, p->ReturnValues.Edit());
  ReadResultSets(e, at, *p->ResultSets);
  ReadErrors(e, at, p->RaiseErrors.Edit());
  ReadKeyedTexts(e, "execs", "name", at, p->Execs.Edit());
}

void ReadColumns(const json& o, const std::string& where, std::vector<ColumnDetail>& columns) {
  ForEach(o, "columns", where, [&](const json& e, const std::string& at) {
    ColumnDetail& column = columns.emplace_back();
    column.Name = Text(e, "name", at);
    column.DataType = Text(e, "dataType", at);
    // A column without "nullable" counts as nullable, and only an explicit false makes it
    // non-nullable.
    column.Nullable = e.contains("nullable") ? Flag(e, "nullable", at) : true;
    column.Identity = Flag(e, "identity", at);
    column.Default = Text(e, "default", at);
    column.Computed = Text(e, "computed", at);
    column.Description = Text(e, "description", at);
    column.Line = Number(e, "line", at);
  });
}

// Reads only name, description, source position, function type (stored as Subtype), return type,
// parameters and columns. Any other member of the object is ignored.
void ReadObject(ObjectKind kind, const json& e, const std::string& at, ObjectDetails& objects) {
  const std::string name = Text(e, "name", at);
  if (name.empty()) Bad(at + ".name", "is missing");
  auto o = objects.Add(kind, name);
  o->Description = Text(e, "description", at);
  o->SourceFilename = Text(e, "sourceFilename", at);
  o->SourceLine = Number(e, "sourceLine", at);
  o->Subtype = Text(e, "functionType", at);
  o->ReturnType = Text(e, "returnType", at);
  ReadParameters(e, at, *o->Parameters);
  ReadColumns(e, at, o->Columns);
}

}  // namespace

void ObjectsFromJson(const json& document, ObjectDetails& objects) {
  if (!document.is_object()) Bad("the document", "is not a catalogue written by tessary analyze");
  for (ObjectKind kind : kObjectKinds) {
    // Procedures are left to CatalogueFromJson. Each other kind is looked up under the list name
    // from ObjectArrayName, so a document lacking a kind's list adds none of that kind.
    if (kind == ObjectKind::Procedure) continue;
    ForEach(document, ObjectArrayName(kind), "",
            [&](const json& e, const std::string& at) { ReadObject(kind, e, at, objects); });
  }
}

ProcDetailsPtr CatalogueFromJson(const json& document, bool caseSensitive) {
  // The "procedures" member must be present, but an empty or null list yields an empty catalogue.
  if (!document.is_object() || !document.contains("procedures"))
    Bad("the document", "is not a catalogue written by tessary analyze (it has no \"procedures\" list)");
  auto procs = std::make_shared<ProcDetails>();
  procs->CaseSensitive = caseSensitive;
  ForEach(document, "procedures", "", [&](const json& e, const std::string& at) { ReadProcedure(e, at, *procs); });
  return procs;
}

}  // namespace tessary::output
