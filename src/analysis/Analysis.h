#pragma once
// What the analysis of one run works with: the options, configuration and colour tables it reads,
// the catalogue it fills, the host it asks and the progress it reports, and the state of the
// script and batch in hand. The run driver makes one for the run; each analysis takes from it
// only what it uses.
#include <cstdint>
#include <string>

#include "analysis/ScriptReader.h"
#include "foundation/Attributes.h"
#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "model/ProjectConfiguration.h"
#include "model/ResultSets.h"
#include "model/RunOptions.h"
#include "sqltext/SqlColoring.h"

namespace tessary::inline analysis {

// What the analysis reports while it reads; the host turns it into labels and progress bars.
class AnalysisProgress {
 public:
  virtual ~AnalysisProgress() = default;
  virtual void FilePercentage(int32_t /*percent*/) {}
  virtual void Status(const std::string& /*text*/) {}
  virtual void CurrentProc(const std::string& /*name*/) {}
  // A failure the user chose not to go on after: the run stops after this file.
  virtual void AbortProcessing(bool /*abort*/) {}
  // The user asked to stop; looked at before every batch.
  virtual bool AbortRequested() const { return false; }
};

// The script being read: its path, and its name as messages and pages show it.
struct SourceFile {
  std::string Path;
  std::string Name;
};

// What the analyses of one batch learn, and the collections the procedure's record takes over.
struct BatchState {
  explicit BatchState(bool caseSensitive = false) { Reset(caseSensitive); }
  // Empties everything; new collections follow the run's case rule.
  void Reset(bool caseSensitive);

  std::string CurrentProcedure;
  bool CurrentOverride = false;
  ResultSetsPtr CurrentResultSets;
  CasedAttributes CurrentReturnValues;
  CasedAttributes CurrentExecs;
  bool ChangesData = false;
  bool Transactional = false;
  bool UsesCursors = false;
  bool Executes = false;
  bool UsesTempTables = false;
  bool UsesExecuteSql = false;
  bool ExecutesDynamicSql = false;
};

struct Analysis {
  Analysis(const RunOptions& options, const ProjectConfiguration& configuration, const ColourTables& colours,
           tessary::Catalogue& catalogue, UserInterface& host, AnalysisProgress& progress,
           const ScriptFiles& scripts = DiskScriptFiles());

  const RunOptions& Options;
  const ProjectConfiguration& Configuration;  // the page header and applies-to groups
  const ColourTables& Colours;                // for <morvane:SQL> sections of the tags
  tessary::Catalogue& Catalogue;
  UserInterface& Host;
  AnalysisProgress& Progress;
  const ScriptFiles& Scripts;
  SourceFile Input;
  int32_t BatchNumber = 0;  // 1-based position in Input of the batch in hand
  BatchState Batch;
  bool StopAfterError = false;  // the user chose to stop after a failed batch: not asked again
  std::vector<std::string> FailedFiles;  // files that could not be read or prepared: the run fails at its end
};

}  // namespace tessary::analysis
