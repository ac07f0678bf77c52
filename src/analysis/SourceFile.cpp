#include <cmath>

#include "analysis/Batches.h"
#include "analysis/ProcedureRecognition.h"
#include "analysis/ScriptReader.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"
#include "run/HTMLGenerator.h"

namespace tessary {

namespace {

// After five batches in a row without a procedure the status line is refreshed for each further one.
class BatchStatus {
 public:
  void After(HTMLGenerator& gen) {
    const bool procedure = !gen.CurrentProcedure.empty();
    if (k_ % 6 == 5 && !procedure) {
      gen.Events().Status("Searching file for configured objects... ");
    } else if (procedure) {
      k_ = 0;
    } else {
      ++k_;
    }
  }

 private:
  int32_t k_ = 0;
};

int32_t Percent(int32_t done, int32_t total) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(done) * 100.0 / total));
}

}  // namespace

void HTMLGenerator::ProcessFile() {
  try {
    Batches batches([this](const std::string& text) { Events().Status(text); }, [this] { Yield(); });
    Events().FilePercentage(0);
    Events().Status("Reading source file ... ");
    WriteLog("Reading source file [" + CurrentInputPath + "]", LogSourceFiles);
    std::string sourceText = ReadScriptFile(CurrentInputPath, [this] { Yield(); });

    Events().Status("Preparing source file ... ");
    WriteLog("Preparing source file [" + CurrentInputPath + "]", LogSourceFiles);
    Yield();
    sourceText = PrepareSourceText(sourceText, TabSize);
    Yield();
    sourceText = HideQuotesInComments(*this, sourceText);
    Yield();

    Events().FilePercentage(0);
    Yield();
    Events().Status("Searching for batches ... ");
    Yield();
    batches.Split(sourceText, CurrentInputPath);
    Events().Status("Searching batch for configured objects... ");
    Yield();

    // The prepared text begins with a line break of its own, so its line 2 is the file's line 1.
    const LineIndex lines(sourceText);
    const int32_t n = batches.Count();
    int32_t done = 0;
    BatchStatus status;
    for (const Batch& batch : batches) {
      if (AbortRequested) break;
      Yield();
      ResetBatchState();
      Events().FilePercentage(Percent(done, n));
      WriteLog("Processing batch [" + std::to_string(done + 1) + "] of [" + std::to_string(n) + "] in file [" +
                   CurrentInputPath + "].",
               LogBatches);
      ProcessBatch(*this, batch.Text, lines.LineAt(batch.Offset) - 1);
      status.After(*this);
      ++done;
    }
    Events().FilePercentage(100);
    Yield();
  } catch (...) {
    const TessaryError error = CurrentError();
    const std::string prefix = "HTMLGenerator::ProcessFile::";
    LogError(error.Number, prefix, prefix + error.Description + ":: File: " + CurrentInputName);
    if (!StopAfterError) {
      const std::string question =
          InternalErrorMessage("Tessary encountered an error processing file", CurrentInputName, error.Description,
                               "Do you wish to continue processing with the next file?");
      if (Ask(question, "Tessary Internal Exception", MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) return;
    }
    Events().AbortProcessing(true);
  }
}

}  // namespace tessary
