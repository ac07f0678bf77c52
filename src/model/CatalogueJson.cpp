/*
 * Turns an HTMLGenerator's procedure catalogue into a JSON object of the form {"procedures":
 * [...]}. Each helper turns one detail list into a JSON array of objects, and Procedure puts these
 * together for one procedure. Free text goes through Shown, which restores hidden marks. Keys,
 * index keys, file names, numbers and flags are written as stored. A procedure's source text is
 * added only when the caller asks for it.
 */
#include "model/CatalogueJson.h"

#include "analysis/HiddenMarks.h"
#include "run/HTMLGenerator.h"

namespace tessary {

namespace {

using nlohmann::json;

// Every descriptive text written below goes through here, so hidden marks never reach the JSON as
// they are stored.
std::string Shown(const std::string& text) { return RestoreHiddenMarks(text); }

// keyName names the field that holds each item's key: "name" for columns and execs, "value" for
// return values.
json KeyedTexts(const Attributes& list, const char* keyName) {
  json out = json::array();
  for (const auto& item : list) out.push_back({{keyName, Shown(item->Key)}, {"description", Shown(item->Value)}});
  return out;
}

json Parameters(const ParameterDetails& params) {
  json out = json::array();
  for (const auto& p : params) {
    out.push_back({{"name", Shown(p->Name)},
                   {"dataType", Shown(p->DataType)},
                   {"defaultValue", Shown(p->DefaultValue)},
                   {"required", p->Required},
                   {"output", p->Output},
                   {"description", Shown(p->Description)}});
  }
  return out;
}

// withIndexKey is true for called and calling procedures, whose entries get the raw IndexKey;
// data-source links leave it out.
json Links(const LinkDetails& links, bool withIndexKey) {
  json out = json::array();
  for (const auto& link : links) {
    json entry = {{"name", Shown(link->Name)}, {"description", Shown(link->Description)}};
    if (withIndexKey) entry["indexKey"] = link->IndexKey;
    out.push_back(std::move(entry));
  }
  return out;
}

json ResultSetsJson(const ResultSets& sets) {
  json out = json::array();
  for (const auto& rs : sets) {
    // The key is written without restoring marks. Columns and DataSources are dereferenced, so
    // each result set needs both lists.
    out.push_back({{"key", rs->Key},
                   {"description", Shown(rs->Description)},
                   {"insertedTable", Shown(rs->InsertedTable)},
                   {"columns", KeyedTexts(*rs->Columns, "name")},
                   {"dataSources", Links(*rs->DataSources, false)}});
  }
  return out;
}

json Errors(const ErrorDetails& errors) {
  json out = json::array();
  for (const auto& e : errors) {
    out.push_back({{"message", Shown(e->Message)},
                   {"identifier", Shown(e->Identifier)},
                   {"messageNumber", e->MessageNumber},
                   {"severity", Shown(e->Severity)},
                   {"state", Shown(e->State)}});
  }
  return out;
}

// Every detail-list pointer (ParameterDetails, ReturnValues, ResultSets, RaiseErrors, Execs,
// CalledProcedures, CallingProcedures) is dereferenced, so none may be null.
json Procedure(const ProcDetail& p, bool includeSource) {
  json out = {{"name", Shown(p.Name)},
              {"indexKey", p.IndexKey},
              {"htmlFileName", p.HTMLFileName()},
              {"sourceFilename", p.SourceFilename},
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
  // Without includeSource the "source" field is missing altogether, not empty.
  if (includeSource) out["source"] = Shown(p.Source);
  return out;
}

}  // namespace

nlohmann::json CatalogueToJson(const HTMLGenerator& gen, bool includeSource) {
  json procedures = json::array();
  // A null Procs gives {"procedures": []} rather than failing.
  if (gen.Procs) {
    for (const auto& p : *gen.Procs) procedures.push_back(Procedure(*p, includeSource));
  }
  return {{"procedures", std::move(procedures)}};
}

}  // namespace tessary
