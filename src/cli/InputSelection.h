#pragma once
// The input files that the command-line options name: the matching files of the source folder,
// the --files given, or the entries of an external list.
#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace tessary::cli {

struct InputSelection {
  std::vector<std::string> Files;  // relative to the source folder, or external list entries
  bool External = false;
  std::string Problem;                // why no list could be made; empty when it could
  std::vector<std::string> Warnings;  // entries left out
};

InputSelection SelectInputFiles(const CliOptions& options);

// The extensions of the file mask, lower case with their dots (".sql", ".prc").
std::vector<std::string> FileMask(const CliOptions& options);
// Every file below folder whose extension is in the mask, relative to folder, sorted.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::vector<std::string>& mask, bool recurse);
// The entries of an external list file: one path per line, spaces at both ends removed;
// empty lines and lines starting with "--" are skipped.
std::vector<std::string> ExternalListEntries(const std::string& text);

}  // namespace tessary::cli
