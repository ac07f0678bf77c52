#pragma once
#include <string>

namespace tessary::inline foundation {

// Creates every missing folder on path, parent first. Stops at the first folder that cannot be
// created and reports it as a TessaryError ("modHelper::CreateFolders::" prefix).
void CreateFolders(const std::string& path);

}  // namespace tessary::foundation
