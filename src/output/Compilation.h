#pragma once
// Compiling the help project into the help file with the help compiler (chmcmd), removing the
// intermediate files, and opening the result. Where the compiler lives is looked up once per
// process, in the settings store and then on PATH, and kept for every later run; so is whether it
// can skip scanning the pages (its --help lists --no-html-scan), which it is then told to do.
#include <string>

#include "foundation/ProcessRunner.h"
#include "foundation/UserInterface.h"
#include "model/RunOptions.h"
#include "output/OutputFiles.h"

namespace tessary::inline output {

inline constexpr const char* kHelpCompilerName = "chmcmd";

// Looks the compiler up, logs each source that fails, and remembers the folder (empty: none).
std::string FindHelpCompiler();
// The folder found by FindHelpCompiler; looks it up on first use.
std::string HelpCompilerFolder();
// For the component check and tests: fixes the folder (empty: no compiler).
void SetHelpCompilerFolder(const std::string& folder);
// How to install the compiler on this system ("sudo apt install fp-utils").
std::string HelpCompilerInstallHint();

// Runs the compiler on the project file and checks that it wrote the help file (then Compiled is
// set); the watch hears its output and may stop it. A failed compilation is shown to the host and
// raised; so are pages that failed earlier, after the help file is built without them. A missing
// compiler is shown with how to install it, and the run keeps its pages. Whenever no new help file
// is built, an older one is removed.
void CompileOutput(const RunOptions& options, OutputLists& lists, UserInterface& host, ProcessRunner& runner,
                   const ProcessWatch& watch = {});
// Deletes every file the output stages wrote, inside the output folder only (one that cannot be
// deleted is skipped), and updates the folder's record of written files.
void RemoveTemporaryFiles(OutputLists& lists, UserInterface& host);
// Opens the compiled help file with the viewer of the settings (xdg-open by default) when the
// options ask for it.
void DisplayOutput(const RunOptions& options, const OutputLists& lists, ProcessRunner& runner);

}  // namespace tessary::output
