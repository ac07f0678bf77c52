#pragma once
// The project's configuration file, Tessary.ini, in the source folder: overview (##PR), notice
// (##CO), page header (##PPH), and categories and applies-to groups (##AT).
#include <string>

#include "foundation/UserInterface.h"
#include "model/ProjectConfiguration.h"
#include "sqltext/SqlColoring.h"

namespace tessary::inline run {

// Reads Tessary.ini of sourceDirectory into configuration; without the file nothing changes. A
// broken file is not an error: what was read so far stays (and a log line says why it stopped).
// Its texts are the author's HTML and come out sanitised; a group refused for its name is said to
// the host as well as in the log.
// The colour tables colour <morvane:SQL> sections of block texts; the host is yielded to
// between groups.
void ReadConfiguration(const std::string& sourceDirectory, const ColourTables& colours, UserInterface& host,
                       ProjectConfiguration& configuration);
// The same for the file's text, already read (without a byte-order mark).
void ReadConfigurationFrom(std::string text, const ColourTables& colours, UserInterface& host,
                           ProjectConfiguration& configuration);

// True when an applies-to group name can name its summary page "<name>_at.html" inside the output
// folder: not empty, no path separator, no "." or ".." name, no control character and none of
// the characters that help viewers and other platforms refuse in file names (: * ? " < > |) or
// that a link or the contents file reads as more than a name (# % ;),
// and short enough for the file system (255 bytes with the suffix). Groups with other names are
// refused when the configuration is read.
bool IsSafeGroupName(const std::string& name);

}  // namespace tessary::run
