#pragma once
// The help project (<project>.hhp, listing every page written) and the start page
// (default.html) with the stylesheet and script it needs beside it.
#include <filesystem>

#include "foundation/UserInterface.h"
#include "output/OutputFiles.h"
#include "output/PageParts.h"

namespace tessary {

void WriteHHP(const PageSetup& setup, OutputLists& lists);
// The start page, then stylesheet.css and doc.js copied from supportFolder (doc.js from the
// source folder when the project brings its own); a missing one is reported to the host.
void WriteDefault(const PageSetup& setup, const std::filesystem::path& supportFolder, UserInterface& host,
                  OutputLists& lists);

}  // namespace tessary
