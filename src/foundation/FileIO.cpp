#include "foundation/FileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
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

namespace {

// Writes all of content to fd; false (errno set) when the system refuses a part.
bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t done = ::write(fd, content.data(), content.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    content.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

std::string SystemReason(int error) { return std::strerror(error); }

// Opens a new temporary file in folder for writing; -1 when it cannot be made.
int OpenTemporary(const std::string& folder, std::string& path, const std::string& suffix = {}) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = (fs::path(folder) / (std::string(kTemporaryFilePrefix) + std::to_string(getpid()) + "-" +
                                std::to_string(counter++) + suffix))
               .string();
    // 0666 as any new file: the user's umask decides, as it would for a file written in place.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string NewTemporaryFile(const std::string& folder, const std::string& suffix) {
  std::string path;
  const int fd = OpenTemporary(folder, path, suffix);
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

std::string MoveIntoPlace(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) == 0) return {};
  const int error = errno;
  ::unlink(temporary.c_str());
  return SystemReason(error);
}

std::string ReplaceFile(const std::string& path, std::string_view content) {
  const fs::path target(path);
  std::string temporary;
  const int fd = OpenTemporary(target.parent_path().empty() ? "." : target.parent_path().string(), temporary);
  if (fd < 0) return SystemReason(errno);
  const bool written = WriteAll(fd, content);
  const int writeError = errno;
  // A full disk may show only when the file is closed (NFS, quotas).
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return SystemReason(error);
  }
  return MoveIntoPlace(temporary, path);
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTemporaryFilePrefix, 0) == 0 && it->is_regular_file(ec)) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::string reason = ReplaceFile(path, content);
  if (reason.empty()) return true;
  WriteLog("Unable to write the file [" + path + "]: " + reason, LogAlways);
  return false;
}

}  // namespace tessary::foundation
