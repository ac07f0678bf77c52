#pragma once
// Reading a SQL script into UTF-8 text. A byte-order mark decides (UTF-8, UTF-16 LE, UTF-16 BE);
// without one, NUL bytes in the pattern of UTF-16 text make it UTF-16, valid UTF-8 stays UTF-8 and
// anything else is read as Windows-1252.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessary::inline analysis {

// The script's bytes converted to UTF-8, without a byte-order mark. Malformed UTF-16 (a lone
// surrogate, an odd last byte) becomes U+FFFD rather than being dropped.
std::string DecodeScript(std::string_view bytes);

// Why the decoded text of the file at path may not be what its author wrote: NUL bytes that were not
// UTF-16 (a run must say so rather than document nothing in silence); empty when there are none.
std::string NulBytesProblem(const std::string& path, std::string_view text);

// The largest script read: a "generate scripts" export of a big database fits well within it.
inline constexpr std::uintmax_t kMaxScriptFileSize = 512u << 20;

// Why the file is not read as a script (a FIFO, device or socket would block or never end; a file
// larger than kMaxScriptFileSize), or empty when reading it may go ahead.
std::string ScriptFileProblem(const std::string& path);

// The source of the failures of ReadScriptFile: the system would not let the file be read.
inline constexpr const char* kScriptReaderSource = "ReadScriptFile";

// Reads the whole file in chunks of 4,096 bytes, calling yield after every fifth chunk beginning
// with the second, and decodes it. A file that cannot be opened, whose reading fails part way or
// that grows past kMaxScriptFileSize throws TessaryError: a truncated script must never be
// analysed as if it were whole. Only a regular file is read, whatever stands at the path by the
// time it is opened: a FIFO or a device (also behind a symlink) would block or never end.
std::string ReadScriptFile(const std::string& path, const std::function<void()>& yield = {});

bool IsValidUtf8(std::string_view bytes);

// Where a run reads its scripts: the disk, or memory in tests.
class ScriptFiles {
 public:
  virtual ~ScriptFiles() = default;
  // Why path is not read as a script, or empty when it may be read.
  virtual std::string Problem(const std::string& path) const = 0;
  // The decoded text of path; throws TessaryError when it cannot be read whole.
  virtual std::string Read(const std::string& path, const std::function<void()>& yield) const = 0;
};

// The scripts on disk: ScriptFileProblem and ReadScriptFile.
const ScriptFiles& DiskScriptFiles();

}  // namespace tessary::analysis
