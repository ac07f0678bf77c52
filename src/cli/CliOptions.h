#pragma once
// The options of `tessary build` and `tessary analyze`, as parsed from the command line.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "run/RunDriver.h"

namespace tessary::cli {

// The threads a run uses unless --jobs says otherwise: one per core, at least one.
int32_t DefaultJobs();

struct CliOptions {
  std::string Project;  // a *.Tessary project file
  // Input
  std::string Source;
  std::vector<std::string> Files;  // relative to Source
  bool All = false;
  bool Recurse = false;
  std::vector<std::string> Types{"sql"};
  std::string Extension;  // custom extension, ".prc" or "prc"
  std::string ExternalList;
  // Output
  std::string Output;
  std::string Name;
  bool NoSite = false;  // the pages and the help file alone, without the site around them
  // Processing
  ProcessingOptions Processing;
  std::string Objects = "all";  // the kinds documented, as --objects gives them
  bool Cleanup = false;
  bool StopOnError = false;
  bool Quiet = false;
  bool NoWait = false;  // another run writing the output folder fails this one at once
  int32_t Jobs = DefaultJobs();  // threads of the run
  std::string SaveProject;       // write the options in use as a project file
  // The parsed subcommand, to tell the options given from their defaults (a project file's
  // values hold unless an option is given).
  const CLI::App* Command = nullptr;
  bool Given(const std::string& name) const { return Command && Command->count(name) > 0; }
};

// The file types that --types accepts and the extension each stands for.
const std::vector<std::pair<std::string, std::string>>& FileTypes();

// Adds the project argument and every input, output and processing option to a subcommand.
void AddRunOptions(CLI::App& command, CliOptions& options);
// Adds what says how a folder is analysed: the file mask options and the processing options that
// change the catalogue.
void AddAnalysisOptions(CLI::App& command, CliOptions& options);

}  // namespace tessary::cli
