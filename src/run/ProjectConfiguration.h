#pragma once
// The project's configuration file, Tessary.ini, in the source folder (read by
// HTMLGenerator::ReadConfiguration).
#include <string>

namespace tessary {

// True when an applies-to group name can name its summary page "<name>_at.html" inside the output
// folder: not empty, no path separator, no "." or ".." name, no control character and none of
// the characters that help viewers and other platforms refuse in file names (: * ? " < > |),
// and short enough for the file system (255 bytes with the suffix). Groups with other names are
// refused when the configuration is read.
bool IsSafeGroupName(const std::string& name);

}  // namespace tessary
