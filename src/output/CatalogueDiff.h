#pragma once
// The interface changes between two catalogues: procedures added and removed and, for each
// procedure in both, its parameters, result sets and columns, errors raised and calls; then the
// other objects added and removed and, for each one in both, a function's kind, return type and
// parameters and the columns of tables, table types, views and table-valued functions. Each change
// is classed as breaking for callers or compatible, with the rule that says why.
#include <string>
#include <vector>

#include "model/ProcDetails.h"

namespace tessary::inline output {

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
  ObjectAdded,
  ObjectRemoved,
  ColumnRetyped,
  NullabilityChanged,
  ReturnTypeChanged,
  FunctionTypeChanged,
};

struct CatalogueChange {
  ObjectKind Object = ObjectKind::Procedure;
  std::string Name;  // of the procedure or object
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
// What a report calls the changed procedure or object: a procedure by its name, as always; any
// other kind with the kind in front ("table dbo.Orders").
std::string ChangedObjectTitle(const CatalogueChange& change);

// The changes from oldProcs to newProcs: procedures in the new catalogue's order, then those
// removed in the old one's; within a procedure, parameters, result sets, errors, calls. The
// objects follow in the same way, in the order of their catalogues.
std::vector<CatalogueChange> DiffCatalogues(const ProcDetails& oldProcs, const ObjectDetails& oldObjects,
                                            const ProcDetails& newProcs, const ObjectDetails& newObjects);
// Catalogues of procedures alone.
std::vector<CatalogueChange> DiffCatalogues(const ProcDetails& oldProcs, const ProcDetails& newProcs);

}  // namespace tessary::output
