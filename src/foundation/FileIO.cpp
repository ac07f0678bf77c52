#include "foundation/FileIO.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"

namespace tessary::inline foundation {

namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const std::string& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The size is only a first answer: a file can grow while it is read, and the files of /proc
  // say 0. Reading stops one chunk past the cap, so that such a file is refused, not held whole.
  std::string bytes;
  std::array<char, 64 * 1024> chunk;
  do {
    in.read(chunk.data(), chunk.size());
    bytes.append(chunk.data(), static_cast<size_t>(in.gcount()));
    if (bytes.size() > maxBytes) return std::nullopt;
  } while (in);
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string NormaliseLineEnds(const std::string& text) {
  return vb::Replace(vb::Replace(text, "\r\n", "\n"), "\n", "\r\n");
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  const fs::path target(path);
  const fs::path temp = target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(getpid()));
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      WriteLog("Unable to write the file [" + path + "].", LogAlways);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    WriteLog("Unable to replace the file [" + path + "]: " + ec.message(), LogAlways);
    return false;
  }
  return true;
}

}  // namespace tessary::foundation
