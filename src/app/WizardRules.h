#pragma once
// The wizard's rules that need no window: button states, the location test, the validation of
// the options step with its messages, captions and help contexts. The desktop program calls
// these and only moves controls.
#include <cstdint>
#include <string>

#include "foundation/UserInterface.h"

namespace tessary::inline app {

class Project;
struct ProjectOptions;

inline constexpr const char* kValidationTitle = "Tessary Validation Error";

// The wizard's steps in the order the user meets them; the caption shows the number.
enum class WizardStep : int32_t { Introduction = 1, Options, Files, Processing, Completion };
// The tabs of the options step, in screen order.
enum class OptionsTab : int32_t { Locations, ProjectOptions, FileTypes, SqlObjects };

int32_t StepNumber(WizardStep step);
// "Next >>" goes at most to the processing step; "<< Back" never before the first, and from the
// processing step to the file selection only when the project has one.
WizardStep StepAfter(WizardStep step);
WizardStep StepBefore(WizardStep step, const ProjectOptions& options);
// The file selection step exists: source-folder mode with "Select the specific files to include".
bool HasFileSelection(const ProjectOptions& options);

// Header text of a step (the options step's is the shown tab's, see OptionsTabHeader).
std::string StepHeader(WizardStep step);
bool BackEnabled(WizardStep step);
std::string OptionsTabHeader(OptionsTab tab);
// Help contexts: 1000 times the step number; 2000 to 2003 for the option tabs.
int32_t StepHelpContext(WizardStep step);
int32_t OptionsTabHelpContext(OptionsTab tab);
// The version as the wizard shows it: major, ".", minor as two digits ("0.01").
std::string ShortVersion();
// "Tessary Step - 2 Ver: 0.01".
std::string WizardCaption(WizardStep step);

// A location the wizard accepts: an absolute path (it begins with "/"), or one in the user's
// home folder ("~", "~/sql"). Spaces around it do not count.
bool IsAbsoluteLocation(const std::string& path);
// "~" and "~/..." with the home folder in place of "~"; anything else as it is.
std::string ExpandHome(const std::string& path);
// The location boxes are filled (3 characters at least) and absolute.
bool LocationsComplete(const ProjectOptions& options);
// Why a filled location box keeps Next and Finish disabled, or "" when none does.
std::string LocationsHint(const ProjectOptions& options);
bool NextEnabled(WizardStep step, const ProjectOptions& options);
// selectedFiles: the project's selected-file list; tickedFiles: ticked files of the tree.
bool FinishEnabled(WizardStep step, const ProjectOptions& options, int32_t selectedFiles, int32_t tickedFiles);

// Which box gets the focus after a failed validation.
enum class OptionsBox { None, SourceFolder, OutputFolder, OutputFileName };

struct OptionsValidation {
  bool Passed = false;
  OptionsBox Focus = OptionsBox::None;
};

// Leaving the options step forward: trims the boxes, checks the source folder, then the output
// (ValidateOutput). folderChanged is cleared (and the file selection emptied) on the way.
OptionsValidation ValidateOptions(Project& project, bool& folderChanged, UserInterface& host);
// The output folder and file name: creates the folder when the user agrees, tests that a file
// can be written there, and checks the file name.
OptionsValidation ValidateOutput(ProjectOptions& options, UserInterface& host);
// Refuses a name that holds a folder, adds ".chm" to a name without an extension and asks about
// any other extension.
bool ValidateOutputFileName(std::string& name, UserInterface& host);

// The messages of the validation (exact texts the user sees).
std::string MissingOutputFileNameMessage();

}  // namespace tessary::app
