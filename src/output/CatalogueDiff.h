#pragma once
// The interface changes between two catalogues: procedures added and removed and, for each
// procedure in both, its parameters, result sets and columns, errors raised and calls. Each change
// is classed as breaking for callers or compatible, with the rule that says why.
#include <string>
#include <vector>

#include "model/ProcDetails.h"

namespace tessary {

enum class ChangeKind {
  ProcedureAdded,
  ProcedureRemoved,
  ParameterAdded,
  ParameterRemoved,
  ParameterRetyped,
  ParameterMoved,
  DefaultAdded,
  DefaultDropped,
  DefaultChanged,
  OutputAdded,
  OutputDropped,
  ResultSetAdded,
  ResultSetRemoved,
  ColumnAdded,
  ColumnRemoved,
  ErrorAdded,
  ErrorRemoved,
  CallAdded,
  CallRemoved,
};

struct CatalogueChange {
  std::string Procedure;
  ChangeKind Kind = ChangeKind::ProcedureAdded;
  std::string Subject;   // "@id", "result set 1", "column Total of result set 1", ...; "" for the procedure
  std::string Old, New;  // the values that changed (type, default, position); empty when nothing to show
  bool Breaking = false;
  std::string Rule;  // why it is breaking or compatible, in a caller's terms
};

// "parameter added", "column removed", ...
const char* KindText(ChangeKind kind);
// "parameter-added", ... (the JSON form)
const char* KindName(ChangeKind kind);

// The changes from oldProcs to newProcs: procedures in the new catalogue's order, then those
// removed in the old one's; within a procedure, parameters, result sets, errors, calls.
std::vector<CatalogueChange> DiffCatalogues(const ProcDetails& oldProcs, const ProcDetails& newProcs);

}  // namespace tessary
