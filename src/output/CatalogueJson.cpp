#include "output/CatalogueJson.h"

#include <functional>
#include <map>
#include <ostream>

#include "sqltext/HiddenMarks.h"

namespace tessary::inline output {

namespace {

using nlohmann::json;

std::string Shown(const std::string& text) { return RestoreHiddenMarks(text); }

// One JSON object per item, in collection order.
template <class Items, class ToJson>
json ArrayOf(const Items& items, ToJson toJson) {
  json out = json::array();
  for (const auto& item : items) out.push_back(toJson(*item));
  return out;
}

json KeyedTexts(const Attributes& list, const char* keyName) {
  return ArrayOf(list, [keyName](const AttributeItem& item) {
    return json{{keyName, Shown(item.Key)}, {"description", Shown(item.Value)}};
  });
}

json Parameters(const ParameterDetails& params) {
  return ArrayOf(params, [](const ParameterDetail& p) {
    return json{{"name", Shown(p.Name)},
                {"dataType", Shown(p.DataType)},
                {"defaultValue", Shown(p.DefaultValue)},
                {"required", p.Required},
                {"output", p.Output},
                {"description", Shown(p.Description)},
                {"line", p.Line}};
  });
}

json Links(const LinkDetails& links, bool withIndexKey) {
  return ArrayOf(links, [withIndexKey](const LinkDetail& link) {
    json entry = {{"name", Shown(link.Name)}, {"description", Shown(link.Description)}};
    if (withIndexKey) entry["indexKey"] = link.IndexKey;
    return entry;
  });
}

json ResultSetsJson(const ResultSets& sets) {
  return ArrayOf(sets, [](const ResultSet& rs) {
    return json{{"key", rs.Key.str()},
                {"description", Shown(rs.Description)},
                {"insertedTable", Shown(rs.InsertedTable)},
                {"columns", KeyedTexts(*rs.Columns, "name")},
                {"dataSources", Links(*rs.DataSources, false)}};
  });
}

json Errors(const ErrorDetails& errors) {
  return ArrayOf(errors, [](const ErrorDetail& e) {
    return json{{"message", Shown(e.Message)},
                {"identifier", Shown(e.Identifier)},
                {"messageNumber", e.MessageNumber},
                {"severity", Shown(e.Severity)},
                {"state", Shown(e.State)}};
  });
}

json Procedure(const ProcDetail& p, bool includeSource) {
  json out = {{"name", Shown(p.Name)},
              {"indexKey", p.IndexKey},
              {"htmlFileName", p.HTMLFileName()},
              {"sourceFilename", p.SourceFilename()},
              {"sourceLine", p.SourceLine},
              {"description", Shown(p.Description)},
              {"example", Shown(p.Extras().Example)},
              {"seeAlso", Shown(p.Extras().SeeAlso)},
              {"pageHeader", Shown(p.Extras().PageHeader)},
              {"iconIndex", p.IconIndex},
              {"override", p.Override},
              {"executes", p.Executes},
              {"changesData", p.ChangesData},
              {"transactional", p.Transactional},
              {"usesCursors", p.UsesCursors},
              {"usesTempTables", p.UsesTempTables},
              {"outputParameter", p.OutputParameter},
              {"parameters", Parameters(*p.ParameterDetails)},
              {"returnValues", KeyedTexts(*p.ReturnValues, "value")},
              {"resultSets", ResultSetsJson(*p.ResultSets)},
              {"errors", Errors(*p.RaiseErrors)},
              {"execs", KeyedTexts(*p.Execs, "name")},
              {"calledProcedures", Links(*p.CalledProcedures, true)},
              {"callingProcedures", Links(*p.CallingProcedures, true)}};
  if (includeSource) out["source"] = Shown(p.Source);
  if (!p.Extras().ExternalName.empty()) out["externalName"] = Shown(p.Extras().ExternalName);
  return out;
}

json Names(const std::vector<std::string>& names) {
  json out = json::array();
  for (const auto& name : names) out.push_back(Shown(name));
  return out;
}

json Columns(const std::vector<ColumnDetail>& columns) {
  json out = json::array();
  for (const auto& c : columns) {
    out.push_back({{"name", Shown(c.Name)},
                   {"dataType", Shown(c.DataType)},
                   {"nullable", c.Nullable},
                   {"identity", c.Identity},
                   {"default", Shown(c.Default)},
                   {"computed", Shown(c.Computed)},
                   {"description", Shown(c.Description)},
                   {"line", c.Line}});
  }
  return out;
}

json Keys(const std::vector<KeyDetail>& keys) {
  json out = json::array();
  for (const auto& k : keys) {
    out.push_back({{"type", KeyTypeLabel(k.Kind)},
                   {"name", Shown(k.Name)},
                   {"columns", Names(k.Columns)},
                   {"referencedTable", Shown(k.ReferencedTable)},
                   {"referencedColumns", Names(k.ReferencedColumns)},
                   {"expression", Shown(k.Expression)},
                   {"actions", Shown(k.Actions)}});
  }
  return out;
}

json Indexes(const std::vector<IndexDetail>& indexes) {
  json out = json::array();
  for (const auto& i : indexes) {
    out.push_back({{"name", Shown(i.Name)},
                   {"unique", i.Unique},
                   {"structure", i.Structure},
                   {"columns", Names(i.Columns)},
                   {"included", Names(i.Included)},
                   {"filter", Shown(i.Filter)}});
  }
  return out;
}

// What every kind has, then what its kind has.
json Object(const ObjectDetail& o, bool includeSource) {
  json out = {{"name", Shown(o.Name)},
              {"indexKey", o.IndexKey},
              {"htmlFileName", o.HTMLFileName()},
              {"sourceFilename", o.SourceFilename},
              {"sourceLine", o.SourceLine},
              {"description", Shown(o.Description)},
              {"example", Shown(o.Example)}};
  const bool module = o.Kind == ObjectKind::Function || o.Kind == ObjectKind::View || o.Kind == ObjectKind::Trigger;
  if (o.Kind == ObjectKind::Function) {
    out["functionType"] = o.Subtype;
    out["returnType"] = Shown(o.ReturnType);
    out["externalName"] = Shown(o.ExternalName);
    out["parameters"] = Parameters(*o.Parameters);
  }
  if (o.Kind == ObjectKind::Trigger) {
    out["table"] = Shown(o.TriggerTarget);
    out["ddl"] = o.DdlTrigger;
    out["timing"] = o.Timing;
    out["events"] = Names(o.Events);
  }
  if (o.Kind != ObjectKind::Trigger) out["columns"] = Columns(o.Columns);
  if (o.Kind == ObjectKind::Table || o.Kind == ObjectKind::TableType) {
    out["keys"] = Keys(o.Keys);
    out["indexes"] = Indexes(o.Indexes);
  }
  if (module) {
    out["reads"] = Names(o.Reads);
    out["changes"] = Names(o.Changes);
    out["calls"] = Names(o.Calls);
    out["usesObjects"] = Links(*o.ReadLinks, true);
    out["changesObjects"] = Links(*o.ChangeLinks, true);
    out["callsProcedures"] = Links(*o.CallLinks, true);
  }
  if (o.Kind == ObjectKind::Table || o.Kind == ObjectKind::View) out["triggers"] = Links(*o.TriggerLinks, true);
  if (o.Kind == ObjectKind::Table) {
    out["changedBy"] = Links(*o.ChangedByLinks, true);
    out["references"] = Links(*o.ReferencesTo, true);
    out["referencedBy"] = Links(*o.ReferencedBy, true);
  }
  if (o.Kind != ObjectKind::Trigger)
    out[o.Kind == ObjectKind::TableType ? "usedBy" : "readBy"] = Links(*o.ReadByLinks, true);
  if (includeSource) out["source"] = Shown(o.Source);
  return out;
}

}  // namespace

const char* ObjectArrayName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Function:
      return "functions";
    case ObjectKind::View:
      return "views";
    case ObjectKind::Trigger:
      return "triggers";
    case ObjectKind::Table:
      return "tables";
    case ObjectKind::TableType:
      return "tableTypes";
    case ObjectKind::Procedure:
      break;
  }
  return "procedures";
}

nlohmann::json CatalogueToJson(const ProcDetails& procs, bool includeSource) {
  return {{"procedures", ArrayOf(procs, [includeSource](const ProcDetail& p) { return Procedure(p, includeSource); })}};
}

namespace {

// Emits one item of a list.
using ItemSink = std::function<void(const json&)>;
// Hands every item of one list of the document to the sink, in order.
using ListItems = std::function<void(const ItemSink&)>;

// The lists of the document by name, in the order the JSON object keeps its keys (sorted).
std::map<std::string, ListItems> DocumentLists(const Catalogue& catalogue, bool includeSource) {
  std::map<std::string, ListItems> lists;
  lists["procedures"] = [&catalogue, includeSource](const ItemSink& sink) {
    for (const auto& p : catalogue.Procs) sink(Procedure(*p, includeSource));
  };
  for (ObjectKind kind : kObjectKinds) {
    if (kind == ObjectKind::Procedure) continue;
    lists[ObjectArrayName(kind)] = [&catalogue, includeSource, kind](const ItemSink& sink) {
      for (const auto& object : catalogue.Objects)
        if (object->Kind == kind) sink(Object(*object, includeSource));
    };
  }
  return lists;
}

// Writes the item as it stands at the given depth of an indented document (its inner lines
// indented by `indent` spaces more), straight into the stream: the item's text is not held beside
// the item, which for a long procedure would hold its JSON twice.
void WriteIndented(std::ostream& out, const json& item, unsigned int indent) {
  nlohmann::detail::serializer<json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                            json::error_handler_t::replace);
  writer.dump(item, true, false, 2, indent);
}

}  // namespace

void WriteCatalogueJson(std::ostream& out, const Catalogue& catalogue, bool includeSource) {
  const std::string listIndent = "  ", itemIndent = "    ";
  out << "{";
  const char* listSeparator = "\n";
  for (const auto& [name, items] : DocumentLists(catalogue, includeSource)) {
    out << listSeparator << listIndent << '"' << name << "\": ";
    listSeparator = ",\n";
    const char* itemSeparator = "[\n";
    items([&](const json& item) {
      out << itemSeparator << itemIndent;
      WriteIndented(out, item, static_cast<unsigned int>(itemIndent.size()));
      itemSeparator = ",\n";
    });
    out << (itemSeparator[0] == '[' ? "[]" : "\n  ]");
  }
  out << "\n}";
}

nlohmann::json CatalogueToJson(const Catalogue& catalogue, bool includeSource) {
  json out = json::object();
  for (const auto& [name, items] : DocumentLists(catalogue, includeSource)) {
    json list = json::array();
    items([&list](const json& item) { list.push_back(item); });
    out[name] = std::move(list);
  }
  return out;
}

}  // namespace tessary::output
