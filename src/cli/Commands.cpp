#include "cli/Commands.h"

#include <filesystem>

#include "cli/CliHost.h"
#include "cli/ComponentCheck.h"
#include "cli/ConsoleProgress.h"
#include "cli/InputSelection.h"
#include "foundation/Registry.h"
#include "model/CatalogueJson.h"

namespace tessary::cli {

namespace fs = std::filesystem;

namespace {

int Fail(std::ostream& err, const std::string& message) {
  err << "tessary: " << message << "\n";
  return kExitFailed;
}

std::string NoFilesMessage(const CliOptions& options) {
  if (!options.ExternalList.empty())
    return "no input files: the external file list '" + options.ExternalList + "' names no existing file.";
  std::string mask;
  for (const auto& ext : FileMask(options)) mask += (mask.empty() ? "*" : ", *") + ext;
  return "no input files: no file in '" + options.Source + "' matches " + (mask.empty() ? "the file types" : mask) +
         (options.Recurse ? "" : " (add --recurse to look in sub-folders)") + ".";
}

// The compiled file's place: where --output says, created when missing.
std::string PrepareOutputFolder(const CliOptions& options) {
  std::error_code ec;
  if (fs::is_directory(options.Output, ec)) return {};
  fs::create_directories(options.Output, ec);
  return ec ? "cannot create the output folder '" + options.Output + "': " + ec.message() + "." : std::string();
}

RunRequest MakeRequest(const CliOptions& options, const InputSelection& selection, bool writeOutput) {
  RunRequest request;
  request.SourceDirectory = options.Source;
  while (request.SourceDirectory.size() > 1 && request.SourceDirectory.back() == '/') request.SourceDirectory.pop_back();
  request.OutputDirectory = options.Output;
  while (request.OutputDirectory.size() > 1 && request.OutputDirectory.back() == '/') request.OutputDirectory.pop_back();
  request.OutputFileName = options.Name;
  request.Files = selection.Files;
  request.UseExternalList = selection.External;
  request.AllFilesOption = options.Files.empty();
  request.Options = options.Processing;
  request.Cleanup = options.Cleanup;
  request.WriteOutput = writeOutput;
  return request;
}

std::string FailureMessage(const RunResult& result, const RunRequest& request) {
  switch (result.Status) {
    case RunStatus::Completed: break;
    case RunStatus::NoInputFiles: return "no input files.";
    case RunStatus::OutputLocked:
      return "the output file '" +
             (fs::path(request.OutputDirectory) / OutputNamesFor(request.OutputFileName).HelpFileName).string() +
             "' is read-only or cannot be written.";
    case RunStatus::ConfigurationError: return "support files are missing (see `tessary check`).";
    case RunStatus::Aborted: return "processing stopped after a failure (--stop-on-error).";
    case RunStatus::Failed: return "processing failed: " + result.Message;
  }
  return {};
}

}  // namespace

std::string UsageProblem(const CliOptions& options, bool writeOutput) {
  if (!options.Project.empty()) return {};  // the project names its folders
  if (options.Source.empty() && options.ExternalList.empty()) return "--source or --external-list is required.";
  if (writeOutput && options.Output.empty()) return "--output is required.";
  return {};
}

int RunProject(const CliOptions& options, bool writeOutput, std::ostream& out, std::ostream& err) {
  if (!options.Project.empty()) return Fail(err, "project files are not supported yet.");
  LoadErrorLevel();
  const InputSelection selection = SelectInputFiles(options);
  if (!selection.Problem.empty()) return Fail(err, selection.Problem);
  if (!options.Quiet)
    for (const auto& warning : selection.Warnings) err << "tessary: " << warning << "\n";
  if (selection.Files.empty()) return Fail(err, NoFilesMessage(options));
  if (writeOutput)
    if (const std::string problem = PrepareOutputFolder(options); !problem.empty()) return Fail(err, problem);

  const RunRequest request = MakeRequest(options, selection, writeOutput);
  CliHost host(err, options.StopOnError, options.Quiet);
  ConsoleProgress progress(err, StderrIsTerminal(), options.Quiet, TerminalWidth());
  RunDriver driver(host, progress);
  const RunResult result = driver.Run(request);
  progress.Finish();
  if (result.Status != RunStatus::Completed) return Fail(err, FailureMessage(result, request));

  if (!writeOutput) {
    out << CatalogueToJson(*driver.Generator(), options.Processing.IncludeSource).dump(2) << "\n";
  } else if (!options.Quiet) {
    err << "tessary: wrote "
        << (fs::path(request.OutputDirectory) / OutputNamesFor(request.OutputFileName).HelpFileName).string() << " ("
        << result.FilesProcessed << (result.FilesProcessed == 1 ? " file read" : " files read");
    if (host.Problems() > 0) err << ", " << host.Problems() << " problems reported above";
    err << ")\n";
  }
  return kExitDone;
}

int RunCheck(std::ostream& out) { return PrintComponentTable(CheckComponents(), out); }

}  // namespace tessary::cli
