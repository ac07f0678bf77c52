#pragma once
// The project of a run on the command line: a project file's options and file list with the
// options given on top (or the options alone), and the input files that it selects.
#include <string>
#include <vector>

#include "app/Project.h"
#include "cli/CliOptions.h"

namespace tessary::cli {

struct InputSelection {
  std::vector<std::string> Files;  // relative to the source folder, or external list entries
  bool External = false;
  std::string Problem;                // why no list could be made; empty when it could
  std::vector<std::string> Warnings;  // entries left out
  std::vector<std::string> Failures;  // folders that could not be listed: the run goes on and fails at its end
};

// Loads the project file when one is named, then applies the options: all of them without a
// project file, only those given with one. Returns why the project cannot be used, or "".
std::string MakeProject(const CliOptions& options, Project& project, std::vector<std::string>& warnings);

InputSelection SelectInputFiles(Project& project);

// The run request for the project; a tab size beyond what a project file holds is kept.
RunRequest MakeRequest(const CliOptions& options, const Project& project, bool writeOutput);

// --save-project: writes the project (after a run in source-folder mode, with the files the run
// read). Returns why it could not be written, or "".
std::string SaveProjectAs(const std::string& path, Project& project);

}  // namespace tessary::cli
