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
  analysis.FailedFiles.push_back(file.Name);
  if (!analysis.StopAfterError) {
    constexpr const char* kGoOn = "Do you wish to continue processing with the next file?";
    // A file the system would not let us read is no fault of the program: its reason is the answer.
    const std::string question =
        error.Source == kScriptReaderSource
            ? "Tessary could not read the file [" + file.Name + "]: " + WithoutCallChain(error.Description) +
                  "\r\n\r\nThe run will end with a failure. " + kGoOn
            : InternalErrorMessage("Tessary encountered an error processing file", file.Name, error.Description, kGoOn);
    const char* title = error.Source == kScriptReaderSource ? "Tessary" : "Tessary Internal Exception";
    if (host.Message(question, title, MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) return;
  }
  progress.AbortProcessing(true);
}

// The file's problem, if it has one, reported; false when the file is not to be read.
bool Readable(const ScriptFiles& scripts, UserInterface& host, const SourceFile& file) {
  const std::string problem = scripts.Problem(file.Path);
  if (problem.empty()) return true;
  WriteLog(problem, LogAlways);
  host.Message(problem, "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

std::string ReadScript(const ScriptFiles& scripts, UserInterface& host, AnalysisProgress& progress,
                       const SourceFile& file) {
  progress.FilePercentage(0);
  progress.Status("Reading source file ... ");
  WriteLog("Reading source file [" + file.Path + "]", LogSourceFiles);
  std::string sourceText = scripts.Read(file.Path, [&host] { host.Yield(); });
  if (const std::string problem = NulBytesProblem(file.Path, sourceText); !problem.empty()) {
    WriteLog(problem, LogAlways);
    host.Message(problem, "Tessary", MsgButtons::OK, MsgIcon::Exclamation);
  }
  return sourceText;
}

// Prepares the decoded text of the script at path and cuts it into batches.
void StartScript(int32_t tabSize, UserInterface& host, AnalysisProgress& progress, const std::string& path,
                 std::string sourceText, ScriptStart& start) {
  // Its reports are made only while it splits, here.
  start.Parts = Batches([&progress](const std::string& text) { progress.Status(text); }, [&host] { host.Yield(); });
  progress.Status("Preparing source file ... ");
  WriteLog("Preparing source file [" + path + "]", LogSourceFiles);
  host.Yield();
  sourceText = PrepareSourceText(sourceText, tabSize);
  host.Yield();
  start.Text = HideQuotesInComments(progress, sourceText);
  sourceText = std::string();
  host.Yield();

  progress.FilePercentage(0);
  host.Yield();
  progress.Status("Searching for batches ... ");
  host.Yield();
  start.Parts.Split(start.Text, path);
  progress.Status("Searching batch for configured objects... ");
  host.Yield();
  start.Lines.emplace(start.Text);
}

// The file's line on which the batch begins. The prepared text begins with a line break of its
// own, so its line 2 is the file's line 1.
int32_t FirstLine(const ScriptStart& start, const Batch& batch) { return start.Lines->LineAt(batch.Offset) - 1; }

void AnalyseBatches(Analysis& analysis, const ScriptStart& start, const TakePlan& plans = nullptr) {
  AnalysisProgress& progress = analysis.Progress;
  UserInterface& host = analysis.Host;
  const SourceFile& file = analysis.Input;
  const int32_t n = start.Parts.Count();
  int32_t done = 0;
  BatchStatus status;
  for (const Batch& batch : start.Parts) {
    if (progress.AbortRequested()) break;
    host.Yield();
    analysis.Batch.Reset(analysis.Options.CaseSensitive);
    progress.FilePercentage(Percentage(done, n));
    WriteLog("Processing batch [" + std::to_string(done + 1) + "] of [" + std::to_string(n) + "] in file [" +
                 file.Path + "].",
             LogBatches);
    analysis.BatchNumber = done + 1;
    std::optional<BatchPlan> plan = plans ? plans(static_cast<size_t>(done)) : std::nullopt;
    ProcessBatch(analysis, std::string(batch.Text), FirstLine(start, batch), plan ? &*plan : nullptr);
    status.After(analysis.Batch, progress);
    ++done;
  }
  progress.FilePercentage(100);
  host.Yield();
}

}  // namespace

void ProcessFile(Analysis& analysis, const SourceFile& file) {
  analysis.Input = file;
  if (!Readable(analysis.Scripts, analysis.Host, file)) return;
  try {
    ScriptStart start;
    StartScript(analysis.Options.TabSize, analysis.Host, analysis.Progress, file.Path,
                ReadScript(analysis.Scripts, analysis.Host, analysis.Progress, file), start);
    AnalyseBatches(analysis, start);
  } catch (...) {
    ReportFileFailure(analysis, file);
  }
}

void ProcessScript(Analysis& analysis, std::string sourceText) {
  try {
    ScriptStart start;
    StartScript(analysis.Options.TabSize, analysis.Host, analysis.Progress, analysis.Input.Path, std::move(sourceText),
                start);
    AnalyseBatches(analysis, start);
  } catch (...) {
    ReportFileFailure(analysis, analysis.Input);
  }
}

size_t SeparatedBytes(const std::optional<SeparatedText>& separated) {
  return separated ? separated->code.size() + separated->comments.size() : 0;
}

// About the bytes of the tokens and positions a plan holds.
size_t ExtraBytes(const BatchPlan& plan) {
  size_t bytes = plan.Objects ? plan.Objects->Tokens.size() * (2 * sizeof(uint32_t) + sizeof(TokenKind)) +
                                    plan.Objects->Lines.Bytes()
                              : 0;
  // A part's positions hold its text lower-cased, about the size of its separation.
  for (size_t i = 0; i < plan.Positions.size(); ++i)
    if (plan.Positions[i]) bytes += SeparatedBytes(plan.Parts[i]);
  return bytes + ReadAheadBytes(plan);
}

size_t BatchCount(const PreparedFile& prepared) {
  if (!prepared.Readable || prepared.Failure) return 0;
  const auto count = static_cast<size_t>(prepared.Start.Parts.Count());
  return prepared.Start.Text.size() >= count * kSmallestBatchesPlannedAhead ? count : 0;
}

std::optional<BatchPlan> PlanAhead(const RunOptions& options, const PreparedFile& prepared, size_t batch) {
  const LogRecording keptBySeparations(LogRecording::Mode::Hold);
  const ScriptStart& start = prepared.Start;
  try {
    const Batch part = start.Parts.At(batch);
    // A plan outweighs its batch: one that would fill the budget alone is made in its turn, not
    // held beside its analysis.
    if (part.Text.size() > kPlansAheadPerFile) return std::nullopt;
    BatchPlan plan = PlanBatch(options, part.Text);
    const BatchPlace place{options, prepared.File.Name, static_cast<int32_t>(batch) + 1};
    SeparateAhead(place, part.Text, FirstLine(start, part), plan);
    return plan;
  } catch (...) {
    return std::nullopt;
  }
}

std::unique_ptr<PreparedFile> PrepareFile(const ScriptFiles& scripts, const RunOptions& options,
                                          const SourceFile& file) {
  auto prepared = std::make_unique<PreparedFile>();
  prepared->File = file;
  {
    LogRecording log(LogRecording::Mode::Hold);
    prepared->Reports = std::make_unique<RecordedReports>(log);
    RecordedReports& reports = *prepared->Reports;
    prepared->Readable = Readable(scripts, reports, file);
    if (prepared->Readable) {
      try {
        StartScript(options.TabSize, reports, reports, file.Path, ReadScript(scripts, reports, reports, file),
                    prepared->Start);
      } catch (...) {
        prepared->Failure = std::current_exception();
      }
    }
    reports.KeepLog(log.Take());
  }
  return prepared;
}

size_t HeldBytes(const PreparedFile& prepared) { return prepared.Start.Text.size(); }

size_t PlanBytes(const std::optional<BatchPlan>& plan) {
  // A plan of nothing still holds its place: a million empty batches are not all planned ahead.
  if (!plan) return sizeof plan;
  size_t bytes = sizeof plan + SeparatedBytes(plan->Whole) + ExtraBytes(*plan);
  for (const auto& part : plan->Parts) bytes += SeparatedBytes(part);
  return bytes;
}

void ProcessFile(Analysis& analysis, PreparedFile& prepared) {
  analysis.Input = prepared.File;
  if (!prepared.Readable) {
    prepared.Reports->Replay(analysis.Host, analysis.Progress);
    return;
  }
  try {
    prepared.Reports->Replay(analysis.Host, analysis.Progress);
    if (prepared.Failure) std::rethrow_exception(prepared.Failure);
    AnalyseBatches(analysis, prepared.Start, prepared.Plans);
  } catch (...) {
    ReportFileFailure(analysis, prepared.File);
  }
}

}  // namespace tessary::inline analysis
