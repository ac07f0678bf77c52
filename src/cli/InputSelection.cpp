/*
 * Builds the command line's project and the list of files a run reads. MakeProject reads the
 * machine policy, loads a named project file, then applies the input options and then the output
 * and processing options. Without a project file every option applies, defaults included; with
 * one, only the options the user gave apply. SelectInputFiles then checks the source folder or
 * external list and gathers the run's files. MakeRequest turns the project into a run request.
 * Boolean flags reach ProjectOptions through pointer-to-member tables.
 */
#include "cli/InputSelection.h"

#include <filesystem>

#include "foundation/VbText.h"

namespace tessary::cli {

namespace fs = std::filesystem;

namespace {

// When fs::absolute fails, the path is returned as given; otherwise it is normalised lexically, so
// "docs/../procs" becomes "<cwd>/procs".
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

// The processing flags and the options they set.
struct FlagOption {
  const char* Flag;
  bool ProjectOptions::*Option;
  bool ProcessingOptions::*Value;
};

constexpr FlagOption kFlags[] = {
    {"--override", &ProjectOptions::Override, &ProcessingOptions::OverrideMode},
    {"--show-source-filename", &ProjectOptions::ShowSource, &ProcessingOptions::ShowSourceFileName},
    {"--case-sensitive", &ProjectOptions::CaseSensitive, &ProcessingOptions::CaseSensitive},
    {"--include-source", &ProjectOptions::Source, &ProcessingOptions::IncludeSource},
    {"--colorize", &ProjectOptions::Colorize, &ProcessingOptions::ColorizeSource},
    {"--raiserror", &ProjectOptions::RAISEERROR, &ProcessingOptions::IncludeRaiseErrors},
    {"--extended-properties", &ProjectOptions::ExtendedProperties, &ProcessingOptions::UseExtendedProperties},
    {"--launch", &ProjectOptions::Launch, &ProcessingOptions::LaunchHelp},
};

void ApplyTypes(const CliOptions& options, ProjectOptions& o) {
  const std::pair<const char*, bool ProjectOptions::*> types[] = {
      {"sql", &ProjectOptions::SQL},    {"sp", &ProjectOptions::SP},   {"ssq", &ProjectOptions::SSQ},
      {"tsq", &ProjectOptions::TSQ},    {"txt", &ProjectOptions::TXT}, {"db", &ProjectOptions::DB},
      {"query", &ProjectOptions::QUERY}};
  for (const auto& [name, member] : types) {
    o.*member = false;
    // A type is on when any given type matches its name, ignoring case: Types {"SQL","txt"} turns
    // on SQL and TXT and turns off the other five.
    for (const auto& type : options.Types) o.*member = o.*member || vb::EqualsNoCase(type, name);
  }
}

// Input options. A changed mask or source folder clears a project's selected files, as the
// wizard clears them.
void ApplyInput(const CliOptions& options, bool onlyGiven, Project& project) {
  // Without a project file, every option applies, including its default. With one, only the
  // options present on the command line apply.
  auto use = [&](const char* name) { return !onlyGiven || options.Given(name); };
  ProjectOptions& o = project.Options;
  bool maskChanged = false;
  if (use("--source") && !options.Source.empty()) {
    // Both sides are made absolute first, so a relative and an absolute spelling of the same
    // folder do not count as a change.
    maskChanged = Absolute(options.Source) != Absolute(o.LoadDirectory);
    o.LoadDirectory = Absolute(options.Source);
    // Giving a source folder leaves external-list mode. A --external-list in the same call turns
    // it back on, because that step runs later.
    o.ExternalList = false;
  }
  // Each of --types, --ext and --recurse counts as a mask change whenever it applies, even when
  // its value is unchanged.
  if (use("--types")) ApplyTypes(options, o), maskChanged = true;
  if (use("--ext")) o.SetCustomExtensionBox(options.Extension), maskChanged = true;
  if (use("--recurse")) o.Recurse = options.Recurse, maskChanged = true;
  // The selected files are cleared only when a project file was loaded, that is, when onlyGiven is
  // true.
  if (maskChanged && onlyGiven) project.ProjectFiles.RemoveAll();
  // Without a project file, AllFiles is always set true here. An explicit --files list below can
  // still turn it off.
  if (use("--all")) o.AllFiles = options.All || !onlyGiven;
  if (use("--files") && !options.Files.empty()) {
    o.AllFiles = false;
    project.ProjectFiles.RemoveAll();
    // Each file is stored with its name as both key and value, so a repeated name keeps a single
    // entry.
    for (const auto& f : options.Files) project.ProjectFiles.Add(f, f);
  }
  if (use("--external-list") && !options.ExternalList.empty()) {
    o.ExternalList = true;
    o.ExternalFileList = Absolute(options.ExternalList);
  }
}

void ApplyOutputAndProcessing(const CliOptions& options, bool onlyGiven, Project& project,
                              std::vector<std::string>& warnings) {
  auto use = [&](const char* name) { return !onlyGiven || options.Given(name); };
  ProjectOptions& o = project.Options;
  if (use("--output") && !options.Output.empty()) o.SaveDirectory = Absolute(options.Output);
  if (use("--name")) o.Project = options.Name;
  for (const auto& flag : kFlags)
    if (use(flag.Flag)) o.*flag.Option = options.Processing.*flag.Value;
  if (use("--classic")) o.Modern = !options.Processing.ClassicOutput;
  if (use("--no-site")) o.NoSite = options.NoSite;
  if (use("--objects")) {
    std::string unknown;
    // When Parse yields no set, every object kind is stored.
    o.Objects = ObjectKindSet::Parse(options.Objects, unknown).value_or(ObjectKindSet::All()).ToString();
  }
  if (use("--cleanup")) o.Cleanup = options.Cleanup;
  // A project file holds the tab-size items "1" to "6" (sizes up to 5).
  if (use("--tab-size")) o.Tabs = std::min(options.Processing.TabSize, kTabItemCount - 1);
  if (use("--any-user")) {
    // AnyUser is set only when it was asked for and the machine allows it. Asking on a machine
    // that does not allow it adds a warning instead.
    o.AnyUser = options.Processing.AllowAnyUser && project.AnyUserAllowed;
    if (options.Processing.AllowAnyUser && !project.AnyUserAllowed)
      warnings.push_back(
          "--any-user is not available on this machine (the machine setting \"ACL\" is not set); "
          "the compiled file keeps its usual permissions.");
  }
}

}  // namespace

std::string MakeProject(const CliOptions& options, Project& project, std::vector<std::string>& warnings) {
  // Read first, because the processing step reads project.AnyUserAllowed.
  project.ReadMachinePolicy();
  project.Options.AnyUser = false;  // only a project or --any-user asks for it
  const bool fromFile = !options.Project.empty();
  if (fromFile) {
    project.ProjectFilePath = Absolute(options.Project);
    if (!project.LoadProjectFile())
      return "cannot use the project file '" + options.Project + "': it is missing, unreadable or not a project file.";
  }
  ApplyInput(options, fromFile, project);
  ApplyOutputAndProcessing(options, fromFile, project, warnings);
  // SourceFolder is checked below only after ReadLocationBoxes has run on the applied options.
  project.ReadLocationBoxes();
  if (project.SourceFolder.empty() && !project.UsesExternalList())
    return "the project names no source folder; give --source.";
  return {};
}

// Each check that sets Problem returns at once, so Files holds only the entries gathered before
// it. Missing external-list entries become warnings, and unlisted folders become failures.
InputSelection SelectInputFiles(Project& project) {
  InputSelection selection;
  selection.External = project.UsesExternalList();
  std::error_code ec;
  if (selection.External) {
    const std::string& list = project.Options.ExternalFileList;
    if (!fs::is_regular_file(list, ec)) {
      selection.Problem = "The external file list '" + list + "' does not exist or cannot be read.";
      return selection;
    }
  } else if (!fs::is_directory(project.SourceFolder, ec)) {
    selection.Problem = "The source folder '" + project.SourceFolder + "' does not exist.";
    return selection;
  }
  for (const auto& entry : project.CollectFiles())
    selection.Warnings.push_back("The external file list names '" + entry + "', which was not found.");
  selection.Failures = project.Selection.UnlistedFolders;
  for (const auto& item : project.RunFiles()) {
    // In source-folder mode, every run file must exist under the folder. The first missing file
    // stops the selection. External-list entries are not checked here.
    if (!selection.External && !fs::is_regular_file(fs::path(project.SourceFolder) / item->Value.str(), ec)) {
      selection.Problem =
          "The file '" + item->Value + "' was not found in the source folder '" + project.SourceFolder + "'.";
      return selection;
    }
    selection.Files.push_back(item->Value);
  }
  return selection;
}

RunRequest MakeRequest(const CliOptions& options, const Project& project, bool writeOutput) {
  RunRequest request = project.MakeRunRequest();
  // The option's size is used unclamped, so a size above 5 survives in the request even though
  // o.Tabs was cut.
  if (options.Project.empty() || options.Given("--tab-size")) request.Options.TabSize = options.Processing.TabSize;
  request.WriteOutput = writeOutput;
  request.Jobs = options.Jobs;
  request.WaitForFolder = !options.NoWait;
  return request;
}

std::string SaveProjectAs(const std::string& path, Project& project) {
  project.ProjectFilePath = Absolute(path);
  if (project.SaveProjectFile()) return {};
  // The save error is appended when there is one, for example "cannot write the project file 'p':
  // disk full.".
  return "cannot write the project file '" + path + "'" + (project.SaveError.empty() ? "" : ": " + project.SaveError) +
         ".";
}

}  // namespace tessary::cli
