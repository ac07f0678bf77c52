/*
 * Takes a build or analyze run from parsed options to an exit status. RunProject makes the
 * project, selects and checks its input files, prepares the output folder, then joins a CliHost, a
 * ConsoleProgress and a RunDriver, with Ctrl-C routed to the driver's abort request. A completed
 * run goes to the AfterRun callback, whose status can still be turned into a failure when files
 * were left out. Once the project exists, every return passes through finish so that
 * --save-project writes whatever the outcome; the helpers turn statuses and folder problems into
 * the one-line messages Fail prints.
 */
#include "cli/Commands.h"

#include <filesystem>

#include "cli/CliHost.h"
#include "cli/ComponentCheck.h"
#include "cli/ConsoleProgress.h"
#include "cli/InputSelection.h"
#include "foundation/Registry.h"
#include "output/CatalogueJson.h"
#include "output/Compilation.h"
#include "output/ProcedurePages.h"

namespace tessary::cli {

namespace fs = std::filesystem;

namespace {

// Checked in order: an external list first, then a project that does not read all files, then the
// mask that matched nothing.
std::string NoFilesMessage(const Project& project) {
  if (project.UsesExternalList())
    return "no input files: the external file list '" + project.Options.ExternalFileList + "' names no existing file.";
  if (!project.Options.AllFiles) return "no input files: the project selects no files (give --all or --files).";
  const std::string mask = project.Selection.MaskText();
  // An empty mask text falls back to "the file types"; the --recurse hint appears only when
  // recursion is off.
  return "no input files: no file in '" + project.SourceFolder + "' matches " +
         (mask.empty() ? "the file types" : mask) +
         (project.Options.Recurse ? "" : " (add --recurse to look in sub-folders)") + ".";
}

std::string FolderBusyProblem(const std::string& folder) {
  return "another run is writing to the output folder '" + folder + "' (without --no-wait the run waits for it).";
}

std::string UnreadFilesProblem(const std::vector<std::string>& files) {
  std::string names;
  // Names are joined with ", ", so {"a.sql", "b.sql"} gives "2 input files could not be read
  // (a.sql, b.sql); ...".
  for (const std::string& file : files) names += (names.empty() ? "" : ", ") + file;
  return std::to_string(files.size()) + (files.size() == 1 ? " input file" : " input files") +
         " could not be read (" + names + "); the output documents the others.";
}

// Returns an empty string for Completed; callers only call it for other statuses.
std::string FailureMessage(const RunResult& result, const RunRequest& request, bool interrupted) {
  switch (result.Status) {
    case RunStatus::Completed:
      break;
    case RunStatus::NoInputFiles:
      return "no input files.";
    case RunStatus::OutputLocked:
      return "the output file '" +
             (fs::path(request.OutputDirectory) / OutputNamesFor(request.OutputFileName).HelpFileName).string() +
             "' is read-only or cannot be written.";
    case RunStatus::ConfigurationError:
      return "support files are missing (see `tessary check`).";
    case RunStatus::Aborted:
      // The same Aborted status comes from Ctrl-C or from --stop-on-error; the host's interrupted
      // flag tells them apart.
      return interrupted ? "interrupted; no output was written."
                         : "processing stopped after a failure (--stop-on-error).";
    case RunStatus::Stopped:
      return "the help compiler was stopped; no help file was written.";
    case RunStatus::Failed:
      return "the run failed (the reason is above).";
    case RunStatus::FolderBusy:
      return FolderBusyProblem(request.OutputDirectory);
  }
  return {};
}

}  // namespace

std::string PrepareOutputFolder(const std::string& folder) {
  if (folder.empty()) return "the project names no output folder; give --output.";
  std::error_code ec;
  // The error_code overloads keep filesystem failures from throwing; an existing folder needs
  // nothing more.
  if (fs::is_directory(folder, ec)) return {};
  // Creates missing parent folders as well; any failure is reported with the system's message.
  fs::create_directories(folder, ec);
  return ec ? "cannot create the output folder '" + folder + "': " + ec.message() + "." : std::string();
}

std::string LockOutputFolder(FolderLock& lock, const std::string& folder, const CliOptions& options,
                             std::ostream& err) {
  LockWait wait;
  // Without --no-wait the lock waits, and the Waiting callback says so once unless --quiet.
  wait.Wait = !options.NoWait;
  wait.Waiting = [&] {
    if (!options.Quiet) err << "tessary: " << FolderBusyMessage(folder) << " This run waits until it has finished.\n";
  };
  switch (lock.Lock(folder, wait)) {
    case LockAttempt::Taken:
      return {};
    case LockAttempt::Busy:
      return FolderBusyProblem(folder);
    case LockAttempt::Failed:
      break;
  }
  // Failed falls through to the lock's own reason, ended with a full stop.
  return lock.Reason() + ".";
}

int Fail(std::ostream& err, const std::string& message) {
  err << "tessary: " << message << "\n";
  return kExitFailed;
}

std::string UsageProblem(const CliOptions& options, bool writeOutput) {
  // A project file supplies the source and output folders, so neither option is required with it.
  if (!options.Project.empty()) return {};  // the project names its folders
  if (options.Source.empty() && options.ExternalList.empty()) return "--source or --external-list is required.";
  if (writeOutput && options.Output.empty()) return "--output is required.";
  return {};
}

int RunProject(const CliOptions& options, bool writeOutput, std::ostream& err, const AfterRun& after) {
  LoadErrorLevel();
  Project project;
  std::vector<std::string> warnings;
  // A project that cannot be made is not saved: finish does not exist yet.
  if (const std::string problem = MakeProject(options, project, warnings); !problem.empty()) return Fail(err, problem);
  // --save-project writes the options in use whatever becomes of the run.
  const auto finish = [&](int status) {
    if (options.SaveProject.empty()) return status;
    const std::string problem = SaveProjectAs(options.SaveProject, project);
    return problem.empty() ? status : Fail(err, problem);
  };
  const InputSelection selection = SelectInputFiles(project);
  if (!selection.Problem.empty()) return finish(Fail(err, selection.Problem));
  warnings.insert(warnings.end(), selection.Warnings.begin(), selection.Warnings.end());
  // --quiet hides warnings, but folders that could not be listed are always printed as errors.
  if (!options.Quiet)
    for (const auto& warning : warnings) err << "tessary: " << warning << "\n";
  for (const auto& failure : selection.Failures) err << "tessary: error: " << failure << "\n";
  if (selection.Files.empty()) return finish(Fail(err, NoFilesMessage(project)));
  if (writeOutput)
    if (const std::string problem = PrepareOutputFolder(project.OutputFolder); !problem.empty())
      return finish(Fail(err, problem));

  const RunRequest request = MakeRequest(options, project, writeOutput);
  CliHost host(err, options.StopOnError, options.Quiet);
  ConsoleProgress progress(err, StderrIsTerminal(), options.Quiet, TerminalWidth());
  RunDriver driver(host, progress);
  // The driver's answer tells CliHost::Yield whether the run can still stop or must finish
  // writing.
  host.OnInterrupt([&driver] { return driver.RequestAbort(); });
  // Installed just before the run, so a Ctrl-C during setup ends the program by the default
  // action.
  CatchInterrupt();
  const RunResult result = driver.Run(request);
  // Ends the progress line before any failure message so the message starts on its own line.
  progress.Finish();
  if (result.Status != RunStatus::Completed)
    return finish(Fail(err, FailureMessage(result, request, host.Interrupted())));
  // Without the help compiler the run writes the pages only: a build that CI runs must not pass.
  if (writeOutput && !result.HelpFileBuilt)
    return finish(Fail(err, "the help file was not built: the help compiler chmcmd is not installed (" +
                                HelpCompilerInstallHint() + "); the pages are in " + request.OutputDirectory + "."));
  // Recorded before the callback, so the project it receives and the one --save-project writes
  // both list the files processed.
  project.RecordProcessedFiles(result.InputFiles);
  const int status = after(*driver.LastRun(), project, RunSummary{request, result, host.Problems()});
  // The run went on without them, but a run that left a file out has not done its work.
  if (status == kExitDone && !result.FailedFiles.empty())
    return finish(Fail(err, UnreadFilesProblem(result.FailedFiles)));
  if (status == kExitDone && !selection.Failures.empty())
    return finish(Fail(err, std::to_string(selection.Failures.size()) +
                                " folder(s) of the source could not be listed (named above); their files are missing."));
  return finish(status);
}

int RunProject(const CliOptions& options, bool writeOutput, std::ostream& out, std::ostream& err) {
  // analyze links the catalogue and prints it as JSON on out followed by a newline; build reports
  // the help file path on err unless --quiet.
  return RunProject(options, writeOutput, err, [&](RunState& state, const Project&, const RunSummary& run) {
    if (!writeOutput) {
      LinkCatalogue(state.Catalogue, run.Request.Jobs);
      WriteCatalogueJson(out, state.Catalogue, run.Request.Options.IncludeSource, run.Request.Jobs);
      out << "\n";
    } else if (!options.Quiet) {
      ReportWritten(
          err,
          (fs::path(run.Request.OutputDirectory) / OutputNamesFor(run.Request.OutputFileName).HelpFileName).string(),
          run);
    }
    return kExitDone;
  });
}

void ReportWritten(std::ostream& err, const std::string& what, const RunSummary& run) {
  const int32_t files = run.Result.FilesProcessed;
  // "1 file read" but "2 files read"; the problem count appears only when above zero.
  err << "tessary: wrote " << what << " (" << files << (files == 1 ? " file read" : " files read");
  if (run.Problems > 0) err << ", " << run.Problems << " problems reported above";
  err << ")\n";
}

int RunCheck(std::ostream& out) { return PrintComponentTable(CheckComponents(), out); }

}  // namespace tessary::cli
