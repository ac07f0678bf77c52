/*
 * Drives one run from request to result, in a fixed order: it checks the output file name and the
 * file list, locks the output folder, checks that the help file can be replaced, loads the support
 * files and reads Tessary.ini, analyses each input file, then runs the output stages up to the
 * help compiler and viewer. Each stage is reached through RunStages, either the caller's or the
 * default set. The driver is also the progress receiver of the analysis and the output stages (it
 * passes itself), and maps their callbacks onto one overall bar: 0–80 for the input files, fixed
 * points from 88 to 100 for the output stages. It derives a finish estimate from that percentage,
 * or from the expected compile time while the compiler runs. activity_ always names the current
 * step, so that a failure message can say what was interrupted.
 */
#include "run/RunDriver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "analysis/SourceFile.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/ProcessRunner.h"
#include "foundation/VbText.h"
#include "foundation/WorkAhead.h"
#include "model/RunOptions.h"
#include "output/Compilation.h"
#include "output/ContentsAndIndex.h"
#include "output/HelpProject.h"
#include "output/SitePages.h"
#include "output/SummaryPages.h"
#include "run/ProjectConfiguration.h"

namespace tessary::inline run {

namespace fs = std::filesystem;

namespace {

// The overall bar's share of the input phase: files fill 0–80, and the output stages start from
// 80.
constexpr int32_t kInputPhaseEnd = 80;
constexpr const char* kTitle = "Tessary";

const char* const kEmptyExternalList =
    "The external file list you specified does not contain any files, or the files listed in it were not "
    "found..\r\nPress 'Retry' to return to the project options step, or press 'Cancel' to abort processing.";
const char* const kEmptySelection =
    "You have not selected any files to process.\r\nPress 'Retry' to return to the file selection step, or "
    "press 'Cancel' to abort processing.";
const char* const kNoFileMatched =
    "You have chosen to have Tessary automatically process all files, but no files were found meeting the "
    "specified file mask.  Tessary has entered into select specific files mode.";
const char* const kConfigurationMissing =
    "One or more required configuration files is missing.  Tessary cannot continue.\r\nPlease reinstall, or "
    "contact technical support.";

// num / den rounded to an integer, a half to the even neighbour (den > 0).
int32_t RoundRatio(int64_t num, int64_t den) {
  int64_t q = num / den, r = num % den;
  // C++ division truncates towards zero; this turns q into the floor and r into a remainder from 0
  // to den - 1, e.g. -1/2 gives q = -1 and r = 1.
  if (r < 0) {
    --q;
    r += den;
  }
  // A remainder above half rounds up, and exactly half goes to the even quotient: 5/2 gives 2, 7/2
  // gives 4, -1/2 gives 0.
  if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
  return static_cast<int32_t>(q);
}

// A file that the compiler could not write over: read-only, not openable for writing, or a folder.
bool IsLocked(const fs::path& path) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  // A path that does not exist, or cannot be examined, is not locked: the compiler can create the
  // file.
  if (ec || !fs::exists(st)) return false;
  if (fs::is_directory(st)) return true;
  constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // A file without any write permission bit counts as locked whether or not this process could
  // write to it.
  if ((st.permissions() & anyWrite) == fs::perms::none) return true;
  // Opening for appending tests writability without truncating or changing the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

// The entry's text from its last separator on, as the input label shows it.
std::string EntryTail(const std::string& entry) {
  // "dir/a.sql" gives "/a.sql" and "a.sql" also gives "/a.sql", so the label always shows a
  // separator.
  const auto last = entry.rfind('/');
  return last == std::string::npos ? "/" + entry : entry.substr(last);
}

// A listed file is named from the source folder when it lies below it (so that two files of one
// name in different folders stay apart, and positions point at the file), else by its path.
std::string ListedFileName(const std::string& sourceDirectory, const std::string& path) {
  std::error_code ec;
  const fs::path file = fs::absolute(path, ec).lexically_normal();
  const fs::path folder = fs::absolute(sourceDirectory, ec).lexically_normal();
  const fs::path relative = file.lexically_relative(folder);
  // A relative path that starts with ".." lies outside the folder: source "/src" and
  // "/other/x.sql" give "../other/x.sql", so the path itself is used; "/src/a/b.sql" gives
  // "a/b.sql".
  const bool below = !sourceDirectory.empty() && !ec && !relative.empty() && *relative.begin() != "..";
  return below ? relative.string() : path;
}

// Where the entry of the request is read and how it is named.
SourceFile InputFile(const RunRequest& request, const std::string& entry) {
  // Without an external list the entry is relative to the source folder and is its own name.
  if (!request.UseExternalList) return {(fs::path(request.SourceDirectory) / entry).string(), entry};
  const std::string path = ResolveExternalEntry(request.SourceDirectory, entry);
  return {path, ListedFileName(request.SourceDirectory, path)};
}

}  // namespace

// The percentage of the input phase that one file takes, rounded half to even: 3 files give 33, 8
// give 12. With no files, or more than 99, the share is 0 and the bar moves only at the end of
// each file.
int32_t FileShare(size_t fileCount) {
  if (fileCount == 0 || fileCount > 99) return 0;
  return RoundRatio(100, static_cast<int64_t>(fileCount));
}

// Progress within a file is added to the base of the files done, then scaled to the input phase:
// base 50, share 33, 60% gives round(69.8) = 70, then 70 × 80 / 100 = 56.
int32_t InputPhaseProgress(int32_t fileBase, int32_t share, int32_t percent) {
  const int32_t c = RoundRatio(int64_t{fileBase} * 100 + int64_t{percent} * share, 100);
  return RoundRatio(int64_t{c} * kInputPhaseEnd, 100);
}

// Searching starts at character 3 for an absolute path, which skips the root slash: "/home/user/x"
// gives "/home/" and "src/a/b" gives "src/". A path without a further separator is returned whole.
std::string ShortFormPrefix(const std::string& path) {
  // A path from the root keeps its first folder ("/home/"), as a UNC path keeps its server;
  // a relative one keeps its first folder too.
  const int32_t from = !path.empty() && path[0] == '/' ? 3 : 1;
  const int32_t pos = vb::InStr(from, path, "/");
  return pos == 0 ? path : vb::Left(path, pos);
}

std::string ShortForm(const std::string& path) {
  // "/home/user/projects/db" becomes "/home/.../db"; a path without a separator stays as it is.
  const auto last = path.rfind('/');
  if (last == std::string::npos) return path;
  const std::string prefix = ShortFormPrefix(path);
  if (prefix.size() > last) return path;  // nothing would be left out
  return prefix + "..." + path.substr(last);
}

std::string ResolveExternalEntry(const std::string& sourceDirectory, const std::string& entry) {
  // An absolute entry is used as written; a relative one is joined to the source folder.
  if (!entry.empty() && entry[0] == '/') return entry;
  const std::string joined = sourceDirectory.empty() ? entry : sourceDirectory + "/" + entry;
  std::error_code ec;
  // A file that does not exist keeps the joined text as written, so it is not made absolute.
  if (!fs::exists(joined, ec)) return joined;
  const fs::path full = fs::absolute(joined, ec);
  return ec ? joined : full.lexically_normal().string();
}

std::string FinishEstimateText(std::chrono::system_clock::time_point finish) {
  // %x and %X are the locale's date and time.
  return "Est. Finish: " + FormatLocalTime(std::chrono::system_clock::to_time_t(finish), "%x %X");
}

// activity is the driver's activity_ text at the time of the failure, such as "reading
// Tessary.ini".
std::string FailedRunMessage(const std::string& activity, const std::string& reason, bool helpFileBuilt) {
  return std::string(helpFileBuilt ? "The help file was built, but not completely" : "The help file was not built") +
         ": Tessary failed while " + activity + ".\r\n\r\n" + reason + "\r\n\r\nThe log file " + LogFilePath() +
         " has the details.";
}

std::string FolderBusyMessage(const std::string& folder) {
  return "Another run of Tessary is writing to the output folder [" + folder + "].";
}

std::string OutputLockedMessage(const std::string& path) {
  return "The output file " + path +
         " is currently either read-only or open or you do not have sufficient permission to modify it.\r\n"
         "Tessary will not be able to compile a new version until this is resolved.\r\n\r\n"
         "Press Abort to exit, Ignore to continue, or Retry if you have resolved the situation.";
}

bool RunStages::LoadSupportFiles(SupportFiles& support, UserInterface& host) {
  return tessary::LoadSupportFiles(SupportFolder(), host, support);
}

void RunStages::ReadConfiguration(RunState& run, UserInterface& host) {
  tessary::ReadConfiguration(run.Options.SourceDirectory, run.Support.Colours, host, run.Configuration);
}

void RunStages::ProcessFile(Analysis& analysis, const SourceFile& file, PreparedFile* prepared) {
  if (prepared)
    tessary::ProcessFile(analysis, *prepared);
  else
    tessary::ProcessFile(analysis, file);
}

void RunStages::CheckOutputFolder(RunState& run) { tessary::CheckOutputFolder(run.Pages(), run.Output); }

void RunStages::WriteOutput(RunState& run, OutputProgress& progress, UserInterface& host) {
  tessary::WriteOutput(run.Pages(), run.Catalogue, run.Output, progress, host);
}

void RunStages::WriteHHC(RunState& run) { tessary::WriteHHC(run.Pages(), run.Catalogue.AppliesToMembers, run.Output); }

void RunStages::WriteHHK(RunState& run) { tessary::WriteHHK(run.Pages(), run.Catalogue.Procs, run.Output); }

void RunStages::WriteHHP(RunState& run) { tessary::WriteHHP(run.Pages(), run.Output); }

void RunStages::WriteDefault(RunState& run, UserInterface& host) {
  tessary::WriteDefault(run.Pages(), SupportFolder(), host, run.Output);
}

void RunStages::WriteAppliesTo(RunState& run) {
  tessary::WriteAppliesTo(run.Pages(), run.Catalogue.AppliesToMembers, run.Output);
}

void RunStages::WriteSite(RunState& run) { tessary::WriteSite(run.Pages(), run.Catalogue, run.Output); }

void RunStages::CompileOutput(RunState& run, UserInterface& host, const ProcessWatch& watch) {
  tessary::CompileOutput(run.Options, run.Output, host, CurrentProcessRunner(), watch);
}

void RunStages::RemoveTemporaryFiles(RunState& run, UserInterface& host) {
  tessary::RemoveTemporaryFiles(run.Output, host);
}

void RunStages::DisplayOutput(RunState& run) {
  tessary::DisplayOutput(run.Options, run.Output, CurrentProcessRunner());
}

// A null stages pointer selects the built-in stages, and an empty clock selects the system clock.
RunDriver::RunDriver(UserInterface& host, RunObserver& observer, RunStages* stages, Clock clock)
    : host_(host),
      observer_(observer),
      stages_(stages ? *stages : defaultStages_),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

RunDriver::~RunDriver() = default;

RunResult RunDriver::Run(const RunRequest& request) {
  // All per-run state is reset first, so one driver can serve several runs in turn.
  analysis_.reset();
  run_.reset();
  abort_ = stopCompiler_ = false;
  activity_ = "preparing the run";
  inputPhase_ = outputPhase_ = false;
  overall_ = fileBase_ = fileShare_ = 0;
  try {
    RunResult result = RunChecked(request);
    // The folder lock is released on success and on failure alike, before the observer is told the
    // run is no longer busy.
    folderLock_.Release();
    observer_.Busy(false);
    return result;
  } catch (...) {
    folderLock_.Release();
    // The outermost handler of the run: what a stage passed on ends the run with a message.
    const TessaryError e = CurrentError();
    LogError(e.Number, e.Source, "RunDriver::Run::" + e.Description);
    inputPhase_ = false;
    observer_.Busy(false);
    RunResult result;
    result.Status = RunStatus::Failed;
    // The message shown and returned carries only the description, without the call chain that the
    // log keeps.
    result.Message = WithoutCallChain(e.Description);
    // A help file built without some pages is there: the message must not say it is not.
    const bool built = run_ && run_->Output.Compiled;
    host_.Message(FailedRunMessage(activity_, result.Message, built), kTitle, MsgButtons::OK, MsgIcon::Critical);
    return result;
  }
}

// The checks come before any state is built: a bad file name, an empty file list, a folder held by
// another run or a locked help file ends the run before the support files load.
RunResult RunDriver::RunChecked(const RunRequest& request) {
  RunResult result;
  observer_.OutputSummary("Project Name: " + request.OutputFileName + "\r\nDestination: " + request.OutputDirectory +
                          "\r\nSource: " + request.SourceDirectory);
  start_ = clock_();
  observer_.Busy(true);
  observer_.Header("Processing files ...");
  host_.Yield();
  observer_.Activity("");
  observer_.OverallProgressFrame(true);
  SetOverall(0);

  if (const std::string problem = OutputFileNameProblem(request.OutputFileName); !problem.empty()) {
    result.Status = RunStatus::Failed;
    result.Message = "The output file name ' " + request.OutputFileName + " ' cannot be used: " + problem + ".";
    host_.Message(result.Message, kTitle, MsgButtons::OK, MsgIcon::Critical);
    observer_.Busy(false);
    return result;
  }
  if (!ConfirmFilesToProcess(request, result)) return result;
  if (request.WriteOutput && !HoldOutputFolder(request, result)) return result;
  // The folder lock is already held here, so no other run is writing to the folder while the help
  // file is tested.
  if (request.WriteOutput && !OutputFileWritable(request)) {
    result.Status = RunStatus::OutputLocked;
    result.Unload = true;
    return result;
  }

  // Run state exists from here on; the catch in Run reads run_ to tell whether the help file was
  // built.
  run_ = std::make_unique<RunState>();
  const bool supportFilesLoaded = stages_.LoadSupportFiles(run_->Support, host_);
  host_.Yield();
  sourceShortForm_ = ShortForm(request.SourceDirectory);
  WriteLog("Processing started on project [" + request.OutputFileName + "].", LogAlways);
  // The log line is written even when the support files are missing, so the log shows which
  // project failed.
  if (!supportFilesLoaded) {
    host_.Message(kConfigurationMissing, "Tessary Configuration Error", MsgButtons::OK, MsgIcon::Critical);
    run_.reset();
    result.Status = RunStatus::ConfigurationError;
    return result;
  }

  Prepare(request);
  InputPhase(request, result);
  // An abort inside InputPhase has already discarded the analysis, so an aborted run reports no
  // failed files.
  if (analysis_) result.FailedFiles = analysis_->FailedFiles;
  observer_.InputSource("");
  if (abort_) {
    inputPhase_ = false;
    result.Status = RunStatus::Aborted;
    return result;
  }
  if (request.WriteOutput)
    OutputPhase(request, result);
  else
    inputPhase_ = false;
  // Only runs without an external list record their input files (see OpenInput), so for a listed
  // run this list stays empty.
  for (const auto& item : run_->InputFiles) result.InputFiles.push_back(item->Key);
  return result;
}

bool RunDriver::ConfirmFilesToProcess(const RunRequest& request, RunResult& result) {
  // Always false past this point: the answer sets where the caller goes next. Cancel unloads;
  // Retry returns to the options for an external list, otherwise to the file selection.
  if (!request.Files.empty()) return true;
  result.Status = RunStatus::NoInputFiles;
  const MsgResult answer = host_.Message(request.UseExternalList ? kEmptyExternalList : kEmptySelection,
                                         "No files to process", MsgButtons::RetryCancel, MsgIcon::Exclamation);
  if (answer != MsgResult::Retry) {
    result.Unload = true;
  } else if (request.UseExternalList) {
    result.ReturnToOptions = true;
  } else {
    result.ReturnToFileSelection = true;
    if (request.AllFilesOption) {
      // With the all-files option, the host is told and the result asks for specific-file mode;
      // the answer to this message is not read.
      host_.Message(kNoFileMatched, "All files option checked", MsgButtons::OKCancel, MsgIcon::Information);
      result.SelectSpecificFiles = true;
    }
  }
  return false;
}

// The compiled file must be replaceable. It is only tested, not deleted: the help of the last
// run stays in place until the compiler writes the new one.
bool RunDriver::OutputFileWritable(const RunRequest& request) {
  const fs::path path = fs::path(request.OutputDirectory) / OutputNamesFor(request.OutputFileName).HelpFileName;
  // Retry only tests again, so the question repeats until the file is free or the user chooses
  // Abort or Ignore.
  while (IsLocked(path)) {
    const MsgResult answer = host_.Message(OutputLockedMessage(path.string()), "Output file locked",
                                           MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation);
    if (answer == MsgResult::Abort) return false;
    if (answer == MsgResult::Ignore) return true;
  }
  return true;
}

// Another run writing the same folder would lose pages and entries of its record: the run waits
// for it (yielding, so that the user may stop the wait), or stops at once when asked not to wait.
bool RunDriver::HoldOutputFolder(const RunRequest& request, RunResult& result) {
  const std::string& folder = request.OutputDirectory;
  LockWait wait;
  wait.Wait = request.WaitForFolder;
  // Called when the folder turns out to be busy and the run is to wait: it is logged, shown as the
  // activity and told to the host.
  wait.Waiting = [&] {
    const std::string text = FolderBusyMessage(folder) + " This run waits until it has finished.";
    WriteLog(text, LogAlways);
    observer_.Activity(text);
    host_.Message(text, kTitle, MsgButtons::OK, MsgIcon::Information);
  };
  // Polled while waiting; the yield lets the host call RequestAbort, which ends the wait.
  wait.StopWaiting = [&] {
    host_.Yield();
    return abort_;
  };
  const LockAttempt attempt = folderLock_.Lock(folder, wait);
  if (attempt == LockAttempt::Taken) return true;
  if (abort_) {
    result.Status = RunStatus::Aborted;
    result.Unload = true;
    return false;
  }
  // Busy means another run holds the folder and this run did not wait; any other failure reports
  // the lock's own reason.
  result.Status = attempt == LockAttempt::Busy ? RunStatus::FolderBusy : RunStatus::Failed;
  result.Message = attempt == LockAttempt::Busy ? FolderBusyMessage(folder) : folderLock_.Reason();
  WriteLog(result.Message, LogAlways);
  host_.Message(result.Message, kTitle, MsgButtons::OK, MsgIcon::Critical);
  return false;
}

void RunDriver::Prepare(const RunRequest& request) {
  RunOptions& options = run_->Options;
  // Copies only the ProcessingOptions part of the run options; the folders and file name are set
  // next.
  static_cast<ProcessingOptions&>(options) = request.Options;
  options.TabSize = std::max(request.Options.TabSize, 1);  // no tab size means one space a tab
  options.SourceDirectory = request.SourceDirectory;
  options.OutputDirectory = request.OutputDirectory;
  options.SetOutputFileName(request.OutputFileName);
  // Site templates are added before the configuration and the analysis read the templates.
  if (options.WriteSite) AddSiteToTemplates(run_->Support.Templates);
  // The catalogue's keys follow the case-sensitivity option before any procedure is added.
  run_->Catalogue.Procs.CaseSensitive = options.CaseSensitive;
  observer_.Activity("Processing Tessary.ini ...");
  activity_ = "reading Tessary.ini";
  stages_.ReadConfiguration(*run_, host_);
  // The driver passes itself as the analysis progress receiver (FilePercentage, Status,
  // CurrentProc and the rest).
  AnalysisProgress& progress = *this;
  // The analysis is built after Tessary.ini is read, because it is given the configuration.
  analysis_ =
      std::make_unique<Analysis>(options, run_->Configuration, run_->Support.Colours, run_->Catalogue, host_, progress);
  observer_.FileProgressFrame(true);
  inputPhase_ = true;
  SetOverall(0);
  fileBase_ = 0;
  observer_.OutputSummary("Project Name: " + request.OutputFileName +
                          "\r\n\r\nDestination: " + request.OutputDirectory);
}

// With more than one job, helpers read and prepare the files ahead (a few at most) and plan and
// separate their batches, the batches of the file being analysed first, while this thread analyses
// them in order.
void RunDriver::InputPhase(const RunRequest& request, RunResult& result) {
  const auto count = static_cast<int64_t>(request.Files.size());
  fileShare_ = FileShare(request.Files.size());
  // Jobs of 1 or less gives no helpers: every file is then read and prepared on this thread.
  const int32_t helpers = count > 0 ? request.Jobs - 1 : 0;
  using Ahead = WorkAhead<std::unique_ptr<PreparedFile>, std::optional<BatchPlan>>;
  std::optional<Ahead> ahead;
  if (helpers > 0) {
    const ScriptFiles& scripts = analysis_->Scripts;
    const RunOptions& options = run_->Options;
    // The per-file steps for the helpers: how many batches a prepared file has, and how to plan
    // each one ahead, with the plans held per file limited by kPlansAheadPerFile and by their
    // size.
    Ahead::Steps batches{[](const std::unique_ptr<PreparedFile>& prepared) { return BatchCount(*prepared); },
                         [&options](const std::unique_ptr<PreparedFile>& prepared, size_t batch) {
                           return PlanAhead(options, *prepared, batch);
                         },
                         PlanBytes, kPlansAheadPerFile};
    ahead.emplace(
        request.Files.size(), helpers, kFilesAheadPerHelper * static_cast<size_t>(helpers),
        [&request, &scripts, &options](size_t i) {
          return PrepareFile(scripts, options, InputFile(request, request.Files[i]));
        },
        [](const std::unique_ptr<PreparedFile>& prepared) { return HeldBytes(*prepared); }, kPreparedBytesAhead,
        std::move(batches));
  }
  for (int64_t i = 1; i <= count; ++i) {
    // The base the file reaches when it is done: 3 files give 33, 67 and 100. fileBase_ is set
    // only after the file, so its own progress counts from the previous base.
    const int32_t base = RoundRatio(i * 100, count);
    const auto index = static_cast<size_t>(i - 1);
    const SourceFile file = OpenInput(request, index);
    activity_ = "reading " + request.Files[index];
    host_.Yield();
    PreparedFile* prepared = ahead ? ahead->Take(index).get() : nullptr;
    // The analysis asks for batch plans through this; a batch without a ready plan yields nullopt,
    // and is presumably planned by the analysis itself.
    if (prepared) prepared->Plans = [&ahead](size_t batch) { return ahead->TakeStep(batch).value_or(std::nullopt); };
    stages_.ProcessFile(*analysis_, file, prepared);
    if (ahead) ahead->Finish();
    ++result.FilesProcessed;
    if (abort_) {
      // The helpers' tasks hold references into the analysis (scripts) and the run state
      // (options), so they are stopped before either is destroyed.
      ahead.reset();
      analysis_.reset();
      run_.reset();
      result.Unload = true;
      return;
    }
    fileBase_ = base;
  }
}

SourceFile RunDriver::OpenInput(const RunRequest& request, size_t index) {
  const std::string& entry = request.Files[index];
  const SourceFile file = InputFile(request, entry);
  // A listed file is shown by its shortened path and its entry's tail; a selected file is recorded
  // in the run's input list and shown under the shortened source folder.
  if (request.UseExternalList) {
    observer_.InputSource("Source: " + ShortFormPrefix(file.Path) + "..." + EntryTail(entry));
  } else {
    run_->InputFiles.Add(entry, entry);
    observer_.InputSource("Source: " + sourceShortForm_ + "/" + entry);
  }
  return file;
}

void RunDriver::OutputPhase(const RunRequest& request, RunResult& result) {
  WriteLog("Beginning output compilation.", LogAlways);
  outputStart_ = clock_();
  SetOverall(80);
  // From here RequestAbort is refused and cancelling is disabled; only the compiler can be
  // stopped.
  inputPhase_ = false;
  outputPhase_ = true;
  observer_.CancelEnabled(false);
  observer_.Activity("");
  observer_.FileProgress(0);
  observer_.FileProgressFrame(false);
  RunState& run = *run_;
  activity_ = "checking the output folder";
  stages_.CheckOutputFolder(run);
  Stage("Writing SQL object output ...", "writing the procedure pages", 88,
        [&] { stages_.WriteOutput(run, *this, host_); });
  // The time taken to write the pages sets the compiler's expected time in Compile.
  pagesWritten_ = clock_();
  observer_.Activity("");
  observer_.FileProgress(0);
  Stage("Building table of contents ...", "writing the table of contents", 89, [&] { stages_.WriteHHC(run); });
  Stage("Building index file ...", "writing the index", 90, [&] { stages_.WriteHHK(run); });
  // Stages without a header keep the previous header; only the activity changes.
  Stage({}, "writing the help project", 91, [&] { stages_.WriteHHP(run); });
  Stage({}, "writing the start and summary pages", 93, [&] {
    stages_.WriteDefault(run, host_);
    stages_.WriteAppliesTo(run);
  });
  // Without the site the bar goes from 93 to 96 in the compile stage.
  if (run.Options.WriteSite) Stage({}, "writing the site", 95, [&] { stages_.WriteSite(run); });
  Stage("Compiling HTML Help ...", "compiling the help file", 96, [&] { Compile(run); });
  result.HelpFileBuilt = run.Output.Compiled;
  // A stopped compiler leaves the pages and the output record in place, and no temporary files are
  // removed and no viewer is started.
  if (stopCompiler_) {
    SaveOutputRecord(run.Output);
    result.Status = RunStatus::Stopped;
    observer_.Header("The help compiler was stopped: the pages are written, the help file is not.");
    return;
  }
  // Without a help file the pages are all the run made: they stay.
  Stage("Removing temporary files ... ", "removing the temporary files", 100, [&] {
    // The record is saved whether or not the temporary files are removed.
    if (request.Cleanup && run.Output.Compiled) stages_.RemoveTemporaryFiles(run, host_);
    SaveOutputRecord(run.Output);
  });
  observer_.Header("Processing has completed.");
  host_.Yield();
  observer_.Busy(false);
  WriteLog("Processing completed.", LogAlways);
  // Busy is cleared and the completion is logged before the viewer is started.
  OpenResult(run);
}

// The help file is built whatever becomes of the viewer: a viewer that does not start is
// reported, and the run still counts as done.
void RunDriver::OpenResult(RunState& run) {
  try {
    stages_.DisplayOutput(run);
  } catch (...) {
    const TessaryError e = CurrentError();
    LogError(e.Number, e.Source, "RunDriver::OpenResult::" + e.Description);
    host_.Message("The help file was built, but it could not be opened: " + WithoutCallChain(e.Description), kTitle,
                  MsgButtons::OK, MsgIcon::Exclamation);
  }
}

// The help compiler takes most of a large build. While it runs the user may stop it, the
// observer shows it as busy, and the estimate counts on the time it is expected to take.
void RunDriver::Compile(RunState& run) {
  // The expected time is 3.5 times the page-writing time, at least one second: 20 s of pages gives
  // 70 s.
  compileStart_ = clock_();
  // Measured on the corpus, chmcmd takes 2.7 to 4.6 times as long as writing the pages it compiles.
  expectedCompile_ =
      std::max<std::chrono::system_clock::duration>(std::chrono::seconds(1), (pagesWritten_ - outputStart_) * 7 / 2);
  // Shows the compiler as running for the length of this scope, and clears that state even when
  // the compile throws.
  struct CompilingState {
    RunDriver& driver;
    explicit CompilingState(RunDriver& d) : driver(d) { driver.ShowCompiling(true); }
    ~CompilingState() { driver.ShowCompiling(false); }
  } compiling(*this);
  ProcessWatch watch;
  watch.OutputLine = [this](const std::string& line) { CompilerOutput(line); };
  // Each poll for a stop also refreshes the estimate and the creeping bar.
  watch.StopRequested = [this] {
    RefreshEstimate(EstimateCause::Progress);
    return stopCompiler_;
  };
  stages_.CompileOutput(run, host_, watch);
}

void RunDriver::ShowCompiling(bool compiling) {
  compiling_ = compiling;
  observer_.CompilerRunning(compiling);
  // The cancel button is enabled only while the compiler runs, where it stops the compiler through
  // StopCompilation.
  observer_.CancelEnabled(compiling);
  if (!compiling) return;
  observer_.Activity("Running the help compiler ...");
  RefreshEstimate(EstimateCause::Progress);
}

bool RunDriver::StopCompilation() {
  // Outside the compile stage there is nothing to stop, and the flag stays unset.
  if (!compiling_) return false;
  stopCompiler_ = true;
  return true;
}

void RunDriver::Stage(const std::string& header, const std::string& activity, int32_t progressAfter,
                      const std::function<void()>& body) {
  if (!header.empty()) observer_.Header(header);
  // Set before the body, so that a failure names this stage; the bar moves to progressAfter only
  // when the body returns.
  activity_ = activity;
  host_.Yield();
  body();
  SetOverall(progressAfter);
}

bool RunDriver::RequestAbort() {
  // Once output has begun the run cannot be aborted; the flag is read after each file and while
  // waiting for the folder.
  if (outputPhase_) return false;
  abort_ = true;
  return true;
}

void RunDriver::SetOverall(int32_t value) {
  if (value != 0 && value < overall_) return;  // the bar never moves back but by a reset
  overall_ = value;
  observer_.OverallProgress(value);
  // Zero resets the bar and clears the estimate; any other value refreshes it.
  if (value == 0)
    observer_.FinishEstimate("");
  else
    RefreshEstimate(EstimateCause::Progress);
}

void RunDriver::RefreshEstimate(EstimateCause cause) {
  using std::chrono::seconds;
  // While the compiler runs the estimate follows its expected time, not the overall percentage.
  if (compiling_) return RefreshCompileEstimate();
  const int64_t elapsed = std::chrono::duration_cast<seconds>(clock_() - start_).count();
  int64_t ahead = 0;
  // The whole run is extrapolated from the share done: 30 s at 25% gives 120 s from the start.
  // Before any progress a status report guesses twice the elapsed time, a file percentage one
  // second, and anything else shows nothing.
  if (overall_ > 0)
    ahead = RoundRatio(elapsed * 100, overall_);
  else if (cause == EstimateCause::Status)
    ahead = 2 * elapsed;
  else if (cause == EstimateCause::FilePercentage)
    ahead = 1;
  else
    return;
  observer_.FinishEstimate(FinishEstimateText(start_ + seconds(ahead)));
}

// While compiling: the end of the expected compile time, pushed on when the compiler takes longer,
// so that the estimate never lies in the past; the bar creeps towards the end of the stage.
void RunDriver::RefreshCompileEstimate() {
  const auto now = clock_();
  // When the expected time has passed it is stretched to 1.25 times the elapsed time: 80 s into a
  // 70 s estimate gives 100 s.
  if (compileStart_ + expectedCompile_ <= now) expectedCompile_ = (now - compileStart_) * 5 / 4;
  const auto share = std::chrono::duration<double>(now - compileStart_) / expectedCompile_;
  // The bar creeps from 93 to at most 95 as the expected time passes: a share of 0.6 gives 93 + 1
  // = 94, the fraction being cut off. It only ever moves forward.
  const int32_t creep = 93 + static_cast<int32_t>(2 * std::min(share, 1.0));
  if (creep > overall_) {
    overall_ = creep;
    observer_.OverallProgress(creep);
  }
  observer_.FinishEstimate(FinishEstimateText(compileStart_ + expectedCompile_));
}

void RunDriver::CompilerOutput(const std::string& line) {
  observer_.Activity("Help compiler: " + line);
  RefreshEstimate(EstimateCause::Progress);
}

void RunDriver::FilePercentage(int32_t percent) {
  observer_.FileProgress(percent);
  // File progress moves the overall bar only during the input phase; the estimate is refreshed in
  // either phase.
  if (inputPhase_) SetOverall(InputPhaseProgress(fileBase_, fileShare_, percent));
  RefreshEstimate(EstimateCause::FilePercentage);
}

void RunDriver::Status(const std::string& text) {
  observer_.Activity(text);
  RefreshEstimate(EstimateCause::Status);
}

void RunDriver::CurrentProc(const std::string& name) { observer_.Activity("Current procedure: " + name); }

// Unlike RequestAbort this is not refused in the output phase, and it can clear the flag as well
// as set it.
void RunDriver::AbortProcessing(bool abort) { abort_ = abort; }

void RunDriver::WritingProc(const std::string& name) { observer_.Activity("Writing output for procedure: " + name); }

void RunDriver::ShowFileProgress(bool show) { observer_.FileProgressFrame(show); }

// Passes through SetOverall, so a value below the current one (other than 0) is ignored.
void RunDriver::SetSystemProgress(int32_t percent) { SetOverall(percent); }

}  // namespace tessary::inline run
