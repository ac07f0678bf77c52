#pragma once
// The commands a CI pipeline runs besides build: lint (documentation coverage findings), diff
// (interface changes between two catalogues or source folders) and the Markdown form of build.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace tessary::cli {

struct LintOptions {
  CliOptions Run;               // the project and its input and processing options
  std::string Format = "text";  // text, json, sarif
  std::vector<std::string> Enable, Disable;
  bool Werror = false;
  std::optional<double> FailUnder;
};

struct DiffOptions {
  CliOptions Analysis;          // how a source folder is analysed (types, recurse, processing options)
  std::string Old, New;         // analyze JSON files or source folders
  std::string Format = "text";  // text, markdown, json
  bool FailOnBreaking = false;
};

void AddLintOptions(CLI::App& command, LintOptions& options);
void AddDiffOptions(CLI::App& command, DiffOptions& options);

// Exit status: 0 clean or findings that do not fail, 1 findings that fail (--werror, --fail-under)
// or a run that failed, 2 a bad rule name or lint setting.
int RunLint(const LintOptions& options, std::ostream& out, std::ostream& err);
// Exit status: 0 done, 1 a breaking change with --fail-on-breaking, or a side that cannot be read.
int RunDiff(const DiffOptions& options, std::ostream& out, std::ostream& err);
// build --format markdown: README.md and one page per procedure in the output folder.
int RunMarkdownBuild(const CliOptions& options, std::ostream& err);

}  // namespace tessary::cli
