#include "cli/InputSelection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "run/RunDriver.h"

namespace tessary::cli {

namespace fs = std::filesystem;

std::vector<std::string> FileMask(const CliOptions& options) {
  std::vector<std::string> mask;
  for (const auto& type : options.Types)
    for (const auto& [name, ext] : FileTypes())
      if (vb::EqualsNoCase(type, name)) mask.push_back(ext);
  if (!options.Extension.empty() && options.Extension != ".")
    mask.push_back(vb::LCase(options.Extension[0] == '.' ? options.Extension : "." + options.Extension));
  return mask;
}

std::vector<std::string> MatchingFiles(const std::string& folder, const std::vector<std::string>& mask, bool recurse) {
  std::vector<std::string> files;
  const auto take = [&](const fs::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) return;
    const std::string ext = vb::LCase(entry.path().extension().string());
    if (std::find(mask.begin(), mask.end(), ext) != mask.end())
      files.push_back(entry.path().lexically_relative(folder).generic_string());
  };
  // Unreadable folders are skipped; symbolic links to folders are not followed (no cycles).
  std::error_code ec;
  const auto options = fs::directory_options::skip_permission_denied;
  if (recurse) {
    for (fs::recursive_directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  } else {
    for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec)) take(*it);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> ExternalListEntries(const std::string& text) {
  std::vector<std::string> entries;
  for (const auto& line : vb::Split(vb::Replace(text, "\r", ""), "\n")) {
    const std::string entry = vb::Trim(line);
    if (!entry.empty() && entry.rfind("--", 0) != 0) entries.push_back(entry);
  }
  return entries;
}

namespace {

InputSelection FromExternalList(const CliOptions& options) {
  InputSelection selection;
  selection.External = true;
  std::ifstream in(options.ExternalList, std::ios::binary);
  std::error_code ec;
  if (!in || fs::is_directory(options.ExternalList, ec)) {
    selection.Problem = "The external file list '" + options.ExternalList + "' does not exist or cannot be read.";
    return selection;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& entry : ExternalListEntries(text)) {
    // Entries that name no file are logged and left out, as the wizard leaves them out.
    if (fs::exists(ResolveExternalEntry(options.Source, entry), ec)) {
      selection.Files.push_back(entry);
    } else {
      WriteLog("While loading the external file list, [" + entry + "] was not found.", LogAlways);
      selection.Warnings.push_back("The external file list names '" + entry + "', which was not found.");
    }
  }
  return selection;
}

InputSelection FromSourceFolder(const CliOptions& options) {
  InputSelection selection;
  std::error_code ec;
  if (!fs::is_directory(options.Source, ec)) {
    selection.Problem = "The source folder '" + options.Source + "' does not exist.";
    return selection;
  }
  if (options.Files.empty()) {
    selection.Files = MatchingFiles(options.Source, FileMask(options), options.Recurse);
    return selection;
  }
  for (const auto& file : options.Files) {
    if (!fs::is_regular_file(fs::path(options.Source) / file, ec)) {
      selection.Problem = "The file '" + file + "' was not found in the source folder '" + options.Source + "'.";
      return selection;
    }
    selection.Files.push_back(file);
  }
  return selection;
}

}  // namespace

InputSelection SelectInputFiles(const CliOptions& options) {
  return options.ExternalList.empty() ? FromSourceFolder(options) : FromExternalList(options);
}

}  // namespace tessary::cli
