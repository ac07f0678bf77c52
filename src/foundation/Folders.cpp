#include "foundation/Folders.h"

#include <filesystem>
#include <system_error>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"

namespace tessary::inline foundation {

void CreateFolders(const std::string& path) {
  WithPrefix("modHelper::CreateFolders::", [&] {
    namespace fs = std::filesystem;
    // An absolute path starts at the root "/", which always exists; a relative one at the
    // current folder, whose first piece is a folder to create like any other.
    std::string built = (!path.empty() && path[0] == '/') ? "/" : "";
    for (const auto& piece : vb::Split(path, "/")) {
      if (piece.empty()) continue;
      built += (built.empty() || built.back() == '/') ? piece : "/" + piece;
      std::error_code ec;
      if (fs::is_directory(built, ec)) continue;
      if (!fs::create_directory(built, ec) || ec)
        throw TessaryError(75, "modHelper",
                           "Path/File access error: cannot create the folder [" + built + "]" +
                               (ec ? " (" + ec.message() + ")" : std::string()));
    }
  });
}

}  // namespace tessary::foundation
