#pragma once
// The subcommands of `tessary`. Each returns the exit status: 0 done, 1 the run failed.
#include <functional>
#include <ostream>
#include <string>

#include "app/Project.h"
#include "cli/CliOptions.h"
#include "foundation/FolderLock.h"

namespace tessary::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What a finished run leaves for the command that asked for it.
struct RunSummary {
  const RunRequest& Request;
  const RunResult& Result;
  int32_t Problems = 0;  // failures reported on stderr while the run went on
};
// Called after a run that completed; returns the exit status.
using AfterRun = std::function<int(RunState&, const Project&, const RunSummary&)>;

// Makes the project from the options, selects its files and runs it (with the output stages when
// writeOutput); a run that cannot start or does not complete prints why and returns kExitFailed.
int RunProject(const CliOptions& options, bool writeOutput, std::ostream& err, const AfterRun& after);

// build (writeOutput) or analyze: runs the project, printing the catalogue as JSON for analyze.
int RunProject(const CliOptions& options, bool writeOutput, std::ostream& out, std::ostream& err);

// Creates the output folder when missing; returns why it cannot be used, or "".
std::string PrepareOutputFolder(const std::string& folder);
// "tessary: message" on err; returns kExitFailed.
int Fail(std::ostream& err, const std::string& message);
// Holds the output folder for a run that writes there without the run driver (the Markdown
// build), waiting for another run unless --no-wait; returns what went wrong, or empty.
std::string LockOutputFolder(FolderLock& lock, const std::string& folder, const CliOptions& options,
                             std::ostream& err);
// "tessary: wrote WHAT (n files read, ...)".
void ReportWritten(std::ostream& err, const std::string& what, const RunSummary& run);
int RunCheck(std::ostream& out);

// What is wrong with the options before anything runs (a usage error), or "".
std::string UsageProblem(const CliOptions& options, bool writeOutput);

}  // namespace tessary::cli
