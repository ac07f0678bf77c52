#pragma once
// The wizard's rules that need no window: button states, the location test, the validation of
// the options step with its messages, captions and help contexts. The desktop program calls
// these and only moves controls.
#include <cstdint>
#include <string>

#include "foundation/UserInterface.h"

namespace tessary {

class Project;
struct ProjectOptions;

inline constexpr const char* kValidationTitle = "Tessary Validation Error";
inline constexpr int32_t kFirstStep = 1;
inline constexpr int32_t kProcessingStep = 4;
inline constexpr int32_t kLastStep = 5;

// Header text of a step (step 2's is the shown tab's, see OptionsTabHeader).
std::string StepHeader(int32_t step);
bool BackEnabled(int32_t step);
std::string OptionsTabHeader(int32_t tab);
// Help contexts: 1000 times the step; 2000 to 2003 for the option tabs.
int32_t StepHelpContext(int32_t step);
int32_t OptionsTabHelpContext(int32_t tab);
// The version as the wizard shows it: major, ".", minor as two digits ("0.01").
std::string ShortVersion();
// "Tessary Step - 2 Ver: 0.01".
std::string WizardCaption(int32_t step);

// A location the wizard accepts: an absolute path (it begins with "/").
bool IsAbsoluteLocation(const std::string& path);
// The location boxes are filled (3 characters at least) and absolute.
bool LocationsComplete(const ProjectOptions& options);
bool NextEnabled(int32_t step, const ProjectOptions& options);
// selectedFiles: the project's selected-file list; tickedFiles: ticked files of the tree.
bool FinishEnabled(int32_t step, const ProjectOptions& options, int32_t selectedFiles, int32_t tickedFiles);

// Which box gets the focus after a failed validation.
enum class OptionsBox { None, SourceFolder, OutputFolder, OutputFileName };

struct OptionsValidation {
  bool Passed = false;
  OptionsBox Focus = OptionsBox::None;
};

// Leaving the options step forward: trims the boxes, checks the source folder, creates the
// output folder when the user agrees, tests that a file can be written there, and checks the
// output file name. folderChanged is cleared (and the file selection emptied) on the way.
OptionsValidation ValidateOptions(Project& project, bool& folderChanged, UserInterface& host);
// Adds ".chm" to a name without an extension and asks about any other extension.
bool ValidateOutputFileName(std::string& name, UserInterface& host);

// The messages of the validation (exact texts the user sees).
std::string MissingOutputFileNameMessage();

}  // namespace tessary
