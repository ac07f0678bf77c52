/*
 * Pure functions derive the wizard's step order, button states, headers, captions and help
 * contexts from a WizardStep and the ProjectOptions. Only the validation functions talk to the
 * user, through the host's message boxes. ValidateOptions normalises the boxes and checks the
 * source folder, then hands over to ValidateOutput. ValidateOutput checks or creates the output
 * folder, probes it with a test file, and ends in ValidateOutputFileName, which may change the
 * name in place. Each failure reports which box gets the focus.
 */
#include "app/WizardRules.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/Project.h"
#include "foundation/ErrorHandler.h"
#include "foundation/Folders.h"
#include "foundation/VbText.h"
#include "model/RunOptions.h"

namespace tessary::inline app {

namespace fs = std::filesystem;

namespace {

// The table is indexed by OptionsTab, and the Locations entry also serves as the header of the
// options step.
constexpr std::array<const char*, 4> kTabHeaders = {
    "Select the location for the source files, the output directory and the name of the output HTML Help file.",
    "Select the project options for this project.",
    "Select the file type include options for this project.",
    "Select the SQL objects to include in the project.",
};

bool LongEnough(const std::string& text) { return text.size() >= 3; }

MsgResult Error(UserInterface& host, const std::string& text, const std::string& title = kValidationTitle) {
  return host.Message(text, title, MsgButtons::OK, MsgIcon::Critical);
}

OptionsValidation Failed(OptionsBox focus) { return {false, focus}; }

bool CanCreateFileIn(const std::string& folder) {
  // The test opens a probe file for writing. The inner scope closes it before removal, and a
  // failed removal is ignored and still returns true.
  const fs::path probe = fs::path(folder) / "Test.morvane";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  std::error_code ec;
  fs::remove(probe, ec);
  return true;
}

// Major and minor version from "major.minor.patch".
std::pair<int, int> ProgramVersion() {
  int major = 0, minor = 0;
  // Any field sscanf cannot read stays 0, so a version without a minor part gives minor 0.
  std::sscanf(TESSARY_VERSION, "%d.%d", &major, &minor);
  return {major, minor};
}

}  // namespace

int32_t StepNumber(WizardStep step) { return static_cast<int32_t>(step); }

WizardStep StepAfter(WizardStep step) {
  // Processing and Completion map to themselves, and every other step advances by one, e.g.
  // Options (2) to Files (3).
  return step >= WizardStep::Processing ? step : static_cast<WizardStep>(StepNumber(step) + 1);
}

WizardStep StepBefore(WizardStep step, const ProjectOptions& options) {
  // Without a file selection, going back skips the Files step, so Processing returns to Options.
  if (step == WizardStep::Processing && !HasFileSelection(options)) return WizardStep::Options;
  return step == WizardStep::Introduction ? step : static_cast<WizardStep>(StepNumber(step) - 1);
}

bool HasFileSelection(const ProjectOptions& options) { return !options.ExternalList && !options.AllFiles; }

std::string StepHeader(WizardStep step) {
  switch (step) {
    case WizardStep::Introduction:
      return "Welcome to the Tessary system.  Tessary will produce reference documentation for your SQL stored "
             "procedures.";
    case WizardStep::Options:
      return kTabHeaders[0];
    case WizardStep::Files:
      return "Select the files to include in this project.";
    case WizardStep::Processing:
      return "Click Finish to build the project";
    case WizardStep::Completion:
      break;
  }
  return "Processing has completed.";
}

bool BackEnabled(WizardStep step) { return step == WizardStep::Options || step == WizardStep::Files; }

std::string OptionsTabHeader(OptionsTab tab) {
  const auto index = static_cast<size_t>(tab);
  // An index outside the table gives an empty header instead of reading past its end.
  return index < kTabHeaders.size() ? kTabHeaders[index] : "";
}

// The Options step (2) gives 2000, and the tabs give 2000 plus the tab index, so SqlObjects gives
// 2003.
int32_t StepHelpContext(WizardStep step) { return 1000 * StepNumber(step); }
int32_t OptionsTabHelpContext(OptionsTab tab) { return 2000 + static_cast<int32_t>(tab); }

std::string WizardCaption(WizardStep step) {
  return "Tessary Step - " + std::to_string(StepNumber(step)) + " Ver: " + ShortVersion();
}

std::string ShortVersion() {
  const auto [major, minor] = ProgramVersion();
  char text[32];
  // The minor number is padded to two digits, so version 1.5.3 shows as 1.05.
  std::snprintf(text, sizeof text, "%d.%02d", major, minor);
  return text;
}

bool IsAbsoluteLocation(const std::string& path) {
  const std::string p = vb::Trim(path);
  // A home path is only "~" alone or a path starting with "~/"; "~name" and relative paths are
  // rejected.
  return (!p.empty() && p[0] == '/') || p == "~" || p.rfind("~/", 0) == 0;
}

std::string ExpandHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home || (path != "~" && path.rfind("~/", 0) != 0)) return path;
  // Only the leading ~ is replaced: with HOME=/home/u, ~/sql becomes /home/u/sql. The path is not
  // trimmed here, so callers trim it first.
  return home + path.substr(1);
}

bool LocationsComplete(const ProjectOptions& options) {
  // Which box is the input depends on the mode: the external file list in external-list mode,
  // otherwise the source directory.
  const std::string input = vb::Trim(options.ExternalList ? options.ExternalFileList : options.LoadDirectory);
  const std::string output = vb::Trim(options.SaveDirectory);
  return LongEnough(input) && LongEnough(output) && LongEnough(vb::Trim(options.Project)) &&
         IsAbsoluteLocation(input) && IsAbsoluteLocation(output);
}

std::string LocationsHint(const ProjectOptions& options) {
  const auto problem = [](const std::string& box, const std::string& name) -> std::string {
    const std::string text = vb::Trim(box);
    // An empty box gets no hint. The absolute-path check comes before the length check, so "ab" is
    // reported as not a full path and "/a" as too short.
    if (text.empty()) return {};
    if (!IsAbsoluteLocation(text)) return name + " must be a full path, such as /srv/sql or ~/sql.";
    if (!LongEnough(text)) return name + " must be at least 3 characters long.";
    return {};
  };
  std::string hint = options.ExternalList ? problem(options.ExternalFileList, "The external file list location")
                                          : problem(options.LoadDirectory, "The source directory");
  // Only the first problem found is returned, in box order: input, then output, then file name.
  if (hint.empty()) hint = problem(options.SaveDirectory, "The output directory");
  const std::string name = vb::Trim(options.Project);
  if (hint.empty() && !name.empty() && !LongEnough(name))
    hint = "The output filename must be at least 3 characters long.";
  return hint;
}

bool NextEnabled(WizardStep step, const ProjectOptions& options) {
  if (step == WizardStep::Introduction) return true;
  if (step != WizardStep::Options) return false;
  // Next is offered only when a file selection step follows. In external-list or all-files mode
  // the user finishes from the options step instead.
  return LocationsComplete(options) && !options.Project.empty() && HasFileSelection(options);
}

bool FinishEnabled(WizardStep step, const ProjectOptions& options, int32_t selectedFiles, int32_t tickedFiles) {
  if (step == WizardStep::Introduction) return false;
  if (options.Project.empty() || !LocationsComplete(options)) return false;
  // In external-list mode the file counts do not matter. Otherwise at least one selected or ticked
  // file is needed, unless all-files mode is set.
  if (options.ExternalList) return !vb::Trim(options.ExternalFileList).empty();
  return selectedFiles > 0 || options.AllFiles || tickedFiles > 0;
}

std::string MissingOutputFileNameMessage() {
  return "The output filename has not been entered, or is blank.  Please correct before continuing.";
}

bool ValidateOutputFileName(std::string& name, UserInterface& host) {
  if (name.empty()) {
    Error(host, MissingOutputFileNameMessage());
    return false;
  }
  if (const std::string problem = OutputFileNameProblem(name); !problem.empty()) {
    Error(host, "The output filename ' " + name + " ' cannot be used: " + problem +
                    ".  Please enter the file name alone; the folder goes in \"Output directory\".");
    return false;
  }
  // The extension is whatever follows the last dot. "Sales" and "Sales." both become "Sales.chm",
  // and the dot is added only when there is none.
  const auto dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (extension.empty()) {
    name += dot == std::string::npos ? ".chm" : "chm";
    return true;
  }
  // The extension chm is accepted in any case as it stands; any other extension needs the user's
  // Yes.
  if (vb::EqualsNoCase(extension, "chm")) return true;
  const std::string question =
      "The output file ' " + name +
      " ' does not have the standard compiled HTML Help file extension of 'chm'.  The HTML Help file viewer will not "
      "be able to open this file by default.  Do you wish to continue with this file name?";
  return host.Message(question, kValidationTitle, MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes;
}

OptionsValidation ValidateOptions(Project& project, bool& folderChanged, UserInterface& host) {
  ProjectOptions& o = project.Options;
  // The trimmed and expanded values are written back into the options, so the later checks and the
  // project see the normalised paths.
  o.LoadDirectory = ExpandHome(vb::Trim(o.LoadDirectory));
  o.SaveDirectory = ExpandHome(vb::Trim(o.SaveDirectory));
  o.Project = vb::Trim(o.Project);
  std::error_code ec;
  // The source folder is checked only in source-folder mode; the external list location is not
  // tested here.
  if (!o.ExternalList) {
    if (o.LoadDirectory.empty()) {
      Error(host, "The source folder has not been entered, or is blank.  Please correct before continuing.");
      return Failed(OptionsBox::SourceFolder);
    }
    if (!fs::is_directory(o.LoadDirectory, ec)) {
      Error(host, "The source folder ' " + o.LoadDirectory +
                      " ' does not exist.  Unable to read source files.  Please correct this error before continuing.");
      return Failed(OptionsBox::SourceFolder);
    }
  }
  // This point is reached only after the source folder passed, so a failed check leaves
  // folderChanged set and the tree untouched for the next attempt.
  if (folderChanged) {
    folderChanged = false;
    project.Selection.ClearTree();
  }
  return ValidateOutput(o, host);
}

OptionsValidation ValidateOutput(ProjectOptions& o, UserInterface& host) {
  // Normalising again changes nothing after ValidateOptions, and it lets ValidateOutput be called
  // on its own.
  o.SaveDirectory = ExpandHome(vb::Trim(o.SaveDirectory));
  o.Project = vb::Trim(o.Project);
  std::error_code ec;
  if (o.SaveDirectory.empty()) {
    Error(host, "The output folder has not been entered, or is blank.  Please correct before continuing.");
    return Failed(OptionsBox::OutputFolder);
  }
  if (!fs::is_directory(o.SaveDirectory, ec)) {
    const std::string question =
        "The output folder ' " + o.SaveDirectory + " ' does not exist.  Do you wish to create it?";
    if (host.Message(question, kValidationTitle, MsgButtons::YesNo, MsgIcon::Critical) != MsgResult::Yes)
      return Failed(OptionsBox::OutputFolder);
    // This reason is shown when CreateFolders returns without throwing but the folder still does
    // not exist.
    std::string reason = "it is still missing";
    try {
      CreateFolders(o.SaveDirectory);
    } catch (const TessaryError& e) {
      reason = WithoutCallChain(e.Description);
    }
    // The folder is tested again rather than relying on the absence of an exception. A folder
    // created here skips the write probe below.
    if (!fs::is_directory(o.SaveDirectory, ec)) {
      Error(host, "Unable to create folder ' " + o.SaveDirectory + " ': " + reason + ".", "Output folder creation");
      return Failed(OptionsBox::OutputFolder);
    }
  } else if (!CanCreateFileIn(o.SaveDirectory)) {
    Error(host,
          "You do not have sufficient access rights to create a file in the output folder [" + o.SaveDirectory +
              "].  Please select a different folder.",
          "Output folder security");
    return Failed(OptionsBox::OutputFolder);
  }
  // The file name is checked last, only after the folder passed, and it may gain ".chm" here.
  if (!ValidateOutputFileName(o.Project, host)) return Failed(OptionsBox::OutputFileName);
  return {true, OptionsBox::None};
}

}  // namespace tessary::app
