/*
 * Empties the state of one batch, and builds an Analysis that refers to what the caller owns.
 */
#include "analysis/Analysis.h"

#include <memory>

namespace tessary::inline analysis {

// Each collection is made anew under the run's case rule, and every flag is cleared, so nothing
// learnt in one batch carries into the next.
void BatchState::Reset(bool caseSensitive) {
  CurrentProcedure.clear();
  CurrentOverride = false;
  CurrentResultSets = ResultSetsPtr();
  CurrentResultSets->SetCaseSensitive(caseSensitive);
  CurrentReturnValues = CasedAttributes(CaseRule{caseSensitive});
  CurrentExecs = CasedAttributes(CaseRule{caseSensitive});
  ChangesData = Transactional = UsesCursors = Executes = UsesTempTables = false;
  UsesExecuteSql = ExecutesDynamicSql = false;
}

// Options through Progress are held by reference, so the caller's objects must outlive the
// Analysis.
Analysis::Analysis(const RunOptions& options, const ProjectConfiguration& configuration, const ColourTables& colours,
                   tessary::Catalogue& catalogue, UserInterface& host, AnalysisProgress& progress,
                   const ScriptFiles& scripts)
    : Options(options),
      Configuration(configuration),
      Colours(colours),
      Catalogue(catalogue),
      Host(host),
      Progress(progress),
      Scripts(scripts),
      Batch(options.CaseSensitive) {}

}  // namespace tessary::analysis
