#pragma once
// The subcommands of `tessary`. Each returns the exit status: 0 done, 1 the run failed.
#include <ostream>

#include "cli/CliOptions.h"

namespace tessary::cli {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// build (writeOutput) or analyze: runs the project, printing the catalogue as JSON for analyze.
int RunProject(const CliOptions& options, bool writeOutput, std::ostream& out, std::ostream& err);
int RunCheck(std::ostream& out);

// What is wrong with the options before anything runs (a usage error), or "".
std::string UsageProblem(const CliOptions& options, bool writeOutput);

}  // namespace tessary::cli
