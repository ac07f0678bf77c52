#include "output/CatalogueJson.h"

#include "sqltext/HiddenMarks.h"

namespace tessary {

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
    return json{{"key", rs.Key},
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
              {"sourceFilename", p.SourceFilename},
              {"sourceLine", p.SourceLine},
              {"description", Shown(p.Description)},
              {"example", Shown(p.Example)},
              {"seeAlso", Shown(p.SeeAlso)},
              {"pageHeader", Shown(p.PageHeader)},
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
  return out;
}

}  // namespace

nlohmann::json CatalogueToJson(const ProcDetails& procs, bool includeSource) {
  return {{"procedures", ArrayOf(procs, [includeSource](const ProcDetail& p) { return Procedure(p, includeSource); })}};
}

}  // namespace tessary
