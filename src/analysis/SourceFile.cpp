#include "analysis/SourceFile.h"

#include <utility>

#include "analysis/Batches.h"
#include "analysis/ProcedureRecognition.h"
#include "analysis/ScriptReader.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Rounding.h"

namespace tessary::inline analysis {

namespace {

// After five batches in a row without a procedure the status line is refreshed for each further one.
class BatchStatus {
 public:
  void After(const BatchState& batch, AnalysisProgress& progress) {
    const bool procedure = !batch.CurrentProcedure.empty();
    if (k_ % 6 == 5 && !procedure) {
      progress.Status("Searching file for configured objects... ");
    } else if (procedure) {
      k_ = 0;
    } else {
      ++k_;
    }
  }

 private:
  int32_t k_ = 0;
};

// The outermost handler of one file: logs the failure and asks the user whether to go on.
void ReportFileFailure(Analysis& analysis, const SourceFile& file) {
  AnalysisProgress& progress = analysis.Progress;
  UserInterface& host = analysis.Host;
  const TessaryError error = CurrentError();
  const std::string prefix = "HTMLGenerator::ProcessFile::";
  LogError(error.Number, prefix, prefix + error.Description + ":: File: " + file.Name);
  if (!analysis.StopAfterError) {
    const std::string question =
        InternalErrorMessage("Tessary encountered an error processing file", file.Name, error.Description,
                             "Do you wish to continue processing with the next file?");
    if (host.Message(question, "Tessary Internal Exception", MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes)
      return;
  }
  progress.AbortProcessing(true);
}

}  // namespace

void ProcessFile(Analysis& analysis, const SourceFile& file) {
  analysis.Input = file;
  AnalysisProgress& progress = analysis.Progress;
  UserInterface& host = analysis.Host;
  if (const std::string problem = analysis.Scripts.Problem(file.Path); !problem.empty()) {
    WriteLog(problem, LogAlways);
    host.Message(problem, "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  try {
    progress.FilePercentage(0);
    progress.Status("Reading source file ... ");
    WriteLog("Reading source file [" + file.Path + "]", LogSourceFiles);
    std::string sourceText = analysis.Scripts.Read(file.Path, [&host] { host.Yield(); });
    if (const std::string problem = NulBytesProblem(file.Path, sourceText); !problem.empty()) {
      WriteLog(problem, LogAlways);
      host.Message(problem, "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
    }
    ProcessScript(analysis, std::move(sourceText));
  } catch (...) {
    ReportFileFailure(analysis, file);
  }
}

void ProcessScript(Analysis& analysis, std::string sourceText) {
  const SourceFile& file = analysis.Input;
  AnalysisProgress& progress = analysis.Progress;
  UserInterface& host = analysis.Host;
  try {
    Batches batches([&progress](const std::string& text) { progress.Status(text); }, [&host] { host.Yield(); });
    progress.Status("Preparing source file ... ");
    WriteLog("Preparing source file [" + file.Path + "]", LogSourceFiles);
    host.Yield();
    sourceText = PrepareSourceText(sourceText, analysis.Options.TabSize);
    host.Yield();
    sourceText = HideQuotesInComments(progress, sourceText);
    host.Yield();

    progress.FilePercentage(0);
    host.Yield();
    progress.Status("Searching for batches ... ");
    host.Yield();
    batches.Split(sourceText, file.Path);
    progress.Status("Searching batch for configured objects... ");
    host.Yield();

    // The prepared text begins with a line break of its own, so its line 2 is the file's line 1.
    const LineIndex lines(sourceText);
    const int32_t n = batches.Count();
    int32_t done = 0;
    BatchStatus status;
    for (const Batch& batch : batches) {
      if (progress.AbortRequested()) break;
      host.Yield();
      analysis.Batch.Reset(analysis.Options.CaseSensitive);
      progress.FilePercentage(Percentage(done, n));
      WriteLog("Processing batch [" + std::to_string(done + 1) + "] of [" + std::to_string(n) + "] in file [" +
                   file.Path + "].",
               LogBatches);
      analysis.BatchNumber = done + 1;
      ProcessBatch(analysis, std::string(batch.Text), lines.LineAt(batch.Offset) - 1);
      status.After(analysis.Batch, progress);
      ++done;
    }
    progress.FilePercentage(100);
    host.Yield();
  } catch (...) {
    ReportFileFailure(analysis, file);
  }
}

}  // namespace tessary::analysis
