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

#include "analysis/Analysis.h"
#include "analysis/SourceFile.h"
#include "foundation/Attributes.h"
#include "foundation/FolderLock.h"
#include "foundation/ProcessRunner.h"
#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "model/ProjectConfiguration.h"
#include "model/RunOptions.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"
#include "output/ProcedurePages.h"
#include "run/SupportFiles.h"

namespace tessary::inline run {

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
  virtual void CompilerRunning(bool /*running*/) {}  // a stage of unknown length: a busy bar
};

// The data of one run, each part with its owner: the options (set by the driver, read-only once
// the configuration is read), the support files and the project's configuration (read when the
// run begins, read-only after), the catalogue (the analysis fills it), the output lists (the
// output stages fill them) and the files read. The state of the batch in hand is the analysis's.
struct RunState {
  RunOptions Options;
  SupportFiles Support;
  ProjectConfiguration Configuration;
  tessary::Catalogue Catalogue;
  OutputLists Output;
  Attributes InputFiles;  // the files read, relative to the source folder, in order

  // What every page writer reads.
  PageSetup Pages() const { return {Options, Support.Templates, Support.Colours, Configuration}; }
};

struct RunRequest {
  std::string SourceDirectory;  // without a trailing separator
  std::string OutputDirectory;
  std::string OutputFileName;  // as entered: "Sales", "Sales.chm"
  // Names relative to SourceDirectory, or (UseExternalList) the entries of an external list.
  std::vector<std::string> Files;
  bool UseExternalList = false;
  bool AllFilesOption = false;  // "Include all files meeting these criteria" was chosen
  ProcessingOptions Options;
  bool Cleanup = false;     // "Remove temporary files"
  bool WriteOutput = true;  // false: stop after the input phase (the catalogue stays readable)
  // Threads of the run: above one, the files are read, prepared and their batches separated ahead
  // on helper threads while the analysis takes them in order; the results are the same for any
  // number.
  int32_t Jobs = 1;
  // One run writes an output folder at a time: a run that finds another one there waits for it
  // (false: it stops at once, with FolderBusy).
  bool WaitForFolder = true;
};

enum class RunStatus {
  Completed,           // every stage ran
  NoInputFiles,        // the list was empty
  OutputLocked,        // the output file is locked and the user chose Abort
  ConfigurationError,  // a support file is missing
  Aborted,             // the user, or a failure the user chose not to go on after, stopped the input phase
  Stopped,             // the user stopped the help compiler: the pages are written, the help file is not
  Failed,              // a stage passed a failure on; Message says what went wrong
  FolderBusy,          // another run holds the output folder and the request did not wait
};

struct RunResult {
  RunStatus Status = RunStatus::Completed;
  std::string Message;
  bool Unload = false;                 // the wizard closes
  bool ReturnToOptions = false;        // Retry after an empty external list
  bool ReturnToFileSelection = false;  // Retry after an empty selected-file list
  bool SelectSpecificFiles = false;    // ... and the "all files" option is switched off
  int32_t FilesProcessed = 0;
  bool HelpFileBuilt = false;           // the compiler wrote the help file (not without a compiler)
  std::vector<std::string> InputFiles;  // the files read, relative to the source folder
  std::vector<std::string> FailedFiles; // files that could not be read: the run went on without them
};

// The stages the driver calls, in one place so tests can watch their order and stand in for them.
class RunStages {
 public:
  virtual ~RunStages() = default;
  // Loads the support files; false when one that a run needs is missing.
  virtual bool LoadSupportFiles(SupportFiles& support, UserInterface& host);
  virtual void ReadConfiguration(RunState& run, UserInterface& host);
  // prepared: the file read and prepared ahead, or null when it was not.
  virtual void ProcessFile(Analysis& analysis, const SourceFile& file, PreparedFile* prepared);
  // Refuses the run before anything is written when a file it must write is the user's own.
  virtual void CheckOutputFolder(RunState& run);
  virtual void WriteOutput(RunState& run, OutputProgress& progress, UserInterface& host);
  virtual void WriteHHC(RunState& run);
  virtual void WriteHHK(RunState& run);
  virtual void WriteHHP(RunState& run);
  virtual void WriteDefault(RunState& run, UserInterface& host);
  virtual void WriteAppliesTo(RunState& run);
  virtual void WriteSite(RunState& run);
  // The watch hears the compiler's output and stops it when the user asks.
  virtual void CompileOutput(RunState& run, UserInterface& host, const ProcessWatch& watch);
  virtual void RemoveTemporaryFiles(RunState& run, UserInterface& host);
  virtual void DisplayOutput(RunState& run);
};

class RunDriver : private AnalysisProgress, private OutputProgress {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  RunDriver(UserInterface& host, RunObserver& observer, RunStages* stages = nullptr, Clock clock = {});
  ~RunDriver() override;

  RunResult Run(const RunRequest& request);

  // The user's abort: honoured after the current file (after the first one when it comes before
  // the input phase); false (and nothing done) once the output phase has begun.
  bool RequestAbort();
  bool InInputPhase() const { return inputPhase_; }
  bool InOutputPhase() const { return outputPhase_; }
  // The user's stop while the help compiler runs: it is ended and no help file is written;
  // false (and nothing done) at any other time.
  bool StopCompilation();
  bool Compiling() const { return compiling_; }
  int32_t OverallValue() const { return overall_; }
  // The data of the last run, kept until the next one (analyze reads its catalogue); null when
  // it stopped before or during the input phase.
  RunState* LastRun() { return run_.get(); }

 private:
  // AnalysisProgress and OutputProgress
  void FilePercentage(int32_t percent) override;
  void Status(const std::string& text) override;
  void CurrentProc(const std::string& name) override;
  void AbortProcessing(bool abort) override;
  bool AbortRequested() const override { return abort_; }
  void WritingProc(const std::string& name) override;
  void ShowFileProgress(bool show) override;
  void SetSystemProgress(int32_t percent) override;

  RunResult RunChecked(const RunRequest& request);
  bool ConfirmFilesToProcess(const RunRequest& request, RunResult& result);
  bool OutputFileWritable(const RunRequest& request);
  bool HoldOutputFolder(const RunRequest& request, RunResult& result);
  void Prepare(const RunRequest& request);
  void InputPhase(const RunRequest& request, RunResult& result);
  SourceFile OpenInput(const RunRequest& request, size_t index);
  void OutputPhase(const RunRequest& request, RunResult& result);
  void Compile(RunState& run);
  void ShowCompiling(bool compiling);
  void RefreshCompileEstimate();
  void CompilerOutput(const std::string& line);
  void OpenResult(RunState& run);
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
  FolderLock folderLock_;  // held from the start of a run that writes until its end
  std::unique_ptr<RunState> run_;
  std::unique_ptr<Analysis> analysis_;
  std::string sourceShortForm_;
  std::string activity_;  // what the run is doing, for a failure message
  std::chrono::system_clock::time_point start_{};
  int32_t overall_ = 0;
  int32_t fileBase_ = 0;
  int32_t fileShare_ = 0;
  bool inputPhase_ = false;
  bool outputPhase_ = false;
  bool compiling_ = false;
  bool stopCompiler_ = false;  // the user stopped the help compiler: no help file is written
  // The estimate of the compile stage: its expected length from the time the pages took.
  std::chrono::system_clock::time_point outputStart_{}, pagesWritten_{}, compileStart_{};
  std::chrono::system_clock::duration expectedCompile_{};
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
// helpFileBuilt: the help file was written before the failure (without the pages that failed).
std::string FailedRunMessage(const std::string& activity, const std::string& reason, bool helpFileBuilt = false);
// Another run holds the output folder.
std::string FolderBusyMessage(const std::string& folder);
// The locked-file message for the output file at path.
std::string OutputLockedMessage(const std::string& path);

}  // namespace tessary::inline run
