#pragma once
// The help project (<project>.hhp, listing every page written) and the start page
// (default.html) with the stylesheet and script it needs beside it.
#include <filesystem>

#include "foundation/UserInterface.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary::inline output {

// Before anything is written: refuses the run (a TessaryError naming the file) when a file that
// every run writes (the help file and its project, contents and index, the start page, stylesheet
// and script, the site's own files) stands in the output folder and Tessary did not write it.
void CheckOutputFolder(const PageSetup& setup, OutputLists& lists);
void WriteHHP(const PageSetup& setup, OutputLists& lists);
// The start page, then stylesheet.css and doc.js copied from supportFolder (doc.js from the
// source folder when the project brings its own); a missing one is reported to the host.
void WriteDefault(const PageSetup& setup, const std::filesystem::path& supportFolder, UserInterface& host,
                  OutputLists& lists);

}  // namespace tessary::output
