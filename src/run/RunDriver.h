#pragma once
// Takes one run from the input files to the compiled help: the checks before the run, the input
// phase (0 to 80 per cent), the output stages in their fixed order (80 to 100), the progress
// arithmetic and the finish estimate. The desktop program and the command line share it: the
// driver shows what it does through a RunObserver and asks through the UserInterface host.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/UserInterface.h"
#include "output/SitePages.h"
#include "run/GeneratorEvents.h"
#include "run/HTMLGenerator.h"

namespace tessary {

// What the run shows; the desktop program binds these to its labels and bars.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void OutputSummary(const std::string& /*text*/) {}  // project, destination and source
  virtual void Header(const std::string& /*text*/) {}         // the stage being worked on
  virtual void Activity(const std::string& /*text*/) {}       // the current action; "" empties it
  virtual void InputSource(const std::string& /*text*/) {}    // the file being read; "" empties it
  virtual void OverallProgress(int32_t /*percent*/) {}        // 0 hides the bar
  virtual void OverallProgressFrame(bool /*visible*/) {}
  virtual void FileProgress(int32_t /*percent*/) {}  // 0 hides the bar
  virtual void FileProgressFrame(bool /*visible*/) {}
  virtual void FinishEstimate(const std::string& /*text*/) {}  // "" empties it
  virtual void Busy(bool /*busy*/) {}                          // busy pointer; Back and Finish disabled
  virtual void CancelEnabled(bool /*enabled*/) {}
};

// The generator options of one run, as the project holds them.
struct GeneratorOptions {
  bool OverrideMode = false;
  bool ShowSourceFileName = false;
  bool CaseSensitive = false;
  bool AllowAnyUser = false;
  bool IncludeSource = false;
  bool LaunchHelp = false;
  bool ColorizeSource = false;
  int32_t TabSize = 1;  // spaces per tab character
  bool IncludeRaiseErrors = false;
  bool UseExtendedProperties = false;
  bool ClassicOutput = false;
  bool WriteSite = true;
  void ApplyTo(HTMLGenerator& gen) const;
};

struct RunRequest {
  std::string SourceDirectory;  // without a trailing separator
  std::string OutputDirectory;
  std::string OutputFileName;  // as entered: "Sales", "Sales.chm"
  // Names relative to SourceDirectory, or (UseExternalList) the entries of an external list.
  std::vector<std::string> Files;
  bool UseExternalList = false;
  bool AllFilesOption = false;  // "Include all files meeting these criteria" was chosen
  GeneratorOptions Options;
  bool Cleanup = false;     // "Remove temporary files"
  bool WriteOutput = true;  // false: stop after the input phase (the catalogue stays readable)
};

enum class RunStatus {
  Completed,           // every stage ran
  NoInputFiles,        // the list was empty
  OutputLocked,        // the output file is locked and the user chose Abort
  ConfigurationError,  // a support file is missing
  Aborted,             // the user, or a failure the user chose not to go on after, stopped the input phase
  Failed,              // a stage passed a failure on; Message says what went wrong
};

struct RunResult {
  RunStatus Status = RunStatus::Completed;
  std::string Message;
  bool Unload = false;                 // the wizard closes
  bool ReturnToOptions = false;        // Retry after an empty external list
  bool ReturnToFileSelection = false;  // Retry after an empty selected-file list
  bool SelectSpecificFiles = false;    // ... and the "all files" option is switched off
  int32_t FilesProcessed = 0;
  std::vector<std::string> InputFiles;  // InputFiles of the generator, read back at the end
};

// The generator's operations the driver calls, in one place so tests can watch their order.
class RunStages {
 public:
  virtual ~RunStages() = default;
  virtual std::unique_ptr<HTMLGenerator> Create(UserInterface* host, GeneratorEvents* events) {
    return std::make_unique<HTMLGenerator>(host, events);
  }
  virtual void ReadConfiguration(HTMLGenerator& gen) { gen.ReadConfiguration(); }
  virtual void ProcessFile(HTMLGenerator& gen) { gen.ProcessFile(); }
  virtual void WriteOutput(HTMLGenerator& gen) { gen.WriteOutput(); }
  virtual void WriteHHC(HTMLGenerator& gen) { gen.WriteHHC(); }
  virtual void WriteHHK(HTMLGenerator& gen) { gen.WriteHHK(); }
  virtual void WriteHHP(HTMLGenerator& gen) { gen.WriteHHP(); }
  virtual void WriteDefault(HTMLGenerator& gen) { gen.WriteDefault(); }
  virtual void WriteAppliesTo(HTMLGenerator& gen) { gen.WriteAppliesTo(); }
  virtual void WriteSite(HTMLGenerator& gen) { tessary::WriteSite(gen); }
  virtual void CompileOutput(HTMLGenerator& gen) { gen.CompileOutput(); }
  virtual void RemoveTemporaryFiles(HTMLGenerator& gen) { gen.RemoveTemporaryFiles(); }
  virtual void DisplayOutput(HTMLGenerator& gen) { gen.DisplayOutput(); }
};

class RunDriver : private GeneratorEvents {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  RunDriver(UserInterface& host, RunObserver& observer, RunStages* stages = nullptr, Clock clock = {});
  ~RunDriver() override;

  RunResult Run(const RunRequest& request);

  // The user's abort: honoured after the current file (after the first one when it comes before
  // the input phase); false (and nothing done) once the output phase has begun.
  bool RequestAbort();
  bool InInputPhase() const { return inputPhase_; }
  int32_t OverallValue() const { return overall_; }
  // The generator of the last run, kept until the next one (analyze reads its catalogue).
  const HTMLGenerator* Generator() const { return gen_.get(); }

 private:
  // GeneratorEvents
  void FilePercentage(int32_t percent) override;
  void Status(const std::string& text) override;
  void CurrentProc(const std::string& name) override;
  void AbortProcessing(bool abort) override;
  void WritingProc(const std::string& name) override;
  void ShowFileProgress(bool show) override;
  void SetSystemProgress(int32_t percent) override;

  RunResult RunChecked(const RunRequest& request);
  bool ConfirmFilesToProcess(const RunRequest& request, RunResult& result);
  bool OutputFileWritable(const RunRequest& request);
  void Prepare(const RunRequest& request);
  void InputPhase(const RunRequest& request, RunResult& result);
  void OpenInput(const RunRequest& request, const std::string& entry);
  void OutputPhase(const RunRequest& request);
  void OpenResult(HTMLGenerator& gen);
  // header: what the wizard's header shows ("" keeps it); activity: what a failure message says the
  // run was doing ("writing the index").
  void Stage(const std::string& header, const std::string& activity, int32_t progressAfter,
             const std::function<void()>& body);
  void SetOverall(int32_t value);
  enum class EstimateCause { Progress, Status, FilePercentage };
  void RefreshEstimate(EstimateCause cause);

  UserInterface& host_;
  RunObserver& observer_;
  RunStages defaultStages_;
  RunStages& stages_;
  Clock clock_;
  std::unique_ptr<HTMLGenerator> gen_;
  std::string sourceShortForm_;
  std::string activity_;  // what the run is doing, for a failure message
  std::chrono::system_clock::time_point start_{};
  int32_t overall_ = 0;
  int32_t fileBase_ = 0;
  int32_t fileShare_ = 0;
  bool inputPhase_ = false;
  bool outputPhase_ = false;
  bool abort_ = false;
};

// ---- The run's arithmetic and display rules, shared with the desktop program ----

// Every rounding of the run is VB's: to the nearest integer, a half to the even one.
// The share of one file in the input phase: 0 for more than 99 files, else 100 / count.
int32_t FileShare(size_t fileCount);
// The overall value for a file percentage: c = base + p * share / 100, then c * 80 / 100.
int32_t InputPhaseProgress(int32_t fileBase, int32_t share, int32_t percent);
// The short form of a folder for display: "/home/.../sql"; unshortened when that saves nothing.
std::string ShortForm(const std::string& path);
// The part of the short form before "...".
std::string ShortFormPrefix(const std::string& path);
// Where an external list entry is read from: as it is when absolute, else below the source folder.
std::string ResolveExternalEntry(const std::string& sourceDirectory, const std::string& entry);
// "Est. Finish: " and the date and time of the finish.
std::string FinishEstimateText(std::chrono::system_clock::time_point finish);
// The message of a run that a stage failed: what the run was doing, why, and where the log is.
std::string FailedRunMessage(const std::string& activity, const std::string& reason);
// The locked-file message for the output file at path.
std::string OutputLockedMessage(const std::string& path);

}  // namespace tessary
