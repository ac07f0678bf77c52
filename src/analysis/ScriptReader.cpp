/*
 * Turns the bytes of a SQL script file into UTF-8 text and decides which files are read at all.
 * ReadScriptFile opens the path without blocking and uses fstat to confirm it is a regular file.
 * It then reads the file in fixed chunks up to kMaxScriptFileSize and passes the bytes to Decoded,
 * which returns them untouched when they are plain UTF-8 and otherwise calls DecodeScript.
 * DecodeScript tries a byte-order mark, then a UTF-16 NUL pattern, then a UTF-8 check, and falls
 * back to Windows-1252, sending code points through AppendUtf8. ScriptFileProblem and
 * NulBytesProblem return messages rather than raising errors.
 */
#include "analysis/ScriptReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "foundation/ErrorHandler.h"

namespace tessary::inline analysis {

namespace {

constexpr size_t kChunkSize = 4096;
constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point as one to four bytes chosen by its range; 0xE9 becomes 0xC3 (0xC0 | 0xE9
// >> 6) then 0xA9 (0x80 | 0xE9 & 0x3F). Callers here pass at most 0x10FFFF, so the last branch
// covers everything above 0xFFFF.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // An odd trailing byte is not counted as a unit and is reported after the loop.
  const size_t units = bytes.size() / 2;
  for (size_t u = 0; u < units; ++u) {
    const char32_t c = unit(2 * u);
    // A high surrogate followed by a low one forms a pair: D83D then DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600, and ++u consumes the low unit.
    if (c >= 0xD800 && c <= 0xDBFF && u + 1 < units) {
      const char32_t low = unit(2 * (u + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        ++u;
        continue;
      }
    }
    // Any surrogate reaching this line is unpaired (a low one first, or a high one last or before
    // a non-surrogate) and becomes U+FFFD.
    AppendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
  }
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
  return out;
}

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones keep their C1 code points.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string DecodeWindows1252(std::string_view bytes) {
  std::string out;
  // Bytes from 0x80 up take two or three UTF-8 bytes, so an extra eighth is reserved as a guess.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    // Only 0x80 to 0x9F need the table; every other byte value is its own code point.
    AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
  }
  return out;
}

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

enum class Utf16Order { None, LittleEndian, BigEndian };

// UTF-16 saved without a byte-order mark: T-SQL is mostly ASCII, so in most code units one byte is
// NUL and the other is not, and the side of the NULs gives the byte order. Text in an 8-bit code
// page has no NULs at all.
Utf16Order Utf16ByNulBytes(std::string_view bytes) {
  const size_t units = bytes.size() / 2;
  size_t evenNuls = 0, oddNuls = 0;
  // Counts NULs at even and odd offsets over whole units, ignoring an odd last byte. Little-endian
  // ASCII puts the NUL second ('A' is 41 00), so odd NULs mean little-endian.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    evenNuls += bytes[i] == '\0';
    oddNuls += bytes[i + 1] == '\0';
  }
  // At least two units in five have the NUL on one side, and hardly any on the other.
  const auto pattern = [units](size_t nuls, size_t others) { return nuls * 5 >= units * 2 && others * 20 <= nuls; };
  // With 100 units, 90 odd NULs and 2 even pass (450 >= 200, 40 <= 90) and give little-endian.
  // units > 0 stops a one-byte input from matching with both counts at zero.
  if (units > 0 && pattern(oddNuls, evenNuls)) return Utf16Order::LittleEndian;
  if (units > 0 && pattern(evenNuls, oddNuls)) return Utf16Order::BigEndian;
  return Utf16Order::None;
}

// The first byte at or after `from` that is not ASCII, or a position at most seven bytes before
// it: the text is read eight bytes at a time while they are all ASCII.
size_t PastAsciiWords(std::string_view bytes, size_t from) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  uint64_t word;
  // memcpy lets the eight bytes be read at any alignment; fewer than eight remaining bytes are
  // left for the caller's byte-by-byte loop.
  while (from + sizeof word <= bytes.size()) {
    std::memcpy(&word, bytes.data() + from, sizeof word);
    if (word & kHighBits) break;
    from += sizeof word;
  }
  return from;
}
}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = PastAsciiWords(bytes, 0);
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    char32_t cp, min;
    // The lead byte fixes the count of continuation bytes and the smallest code point that length
    // may encode; a stray continuation byte or 0xF8 and above returns false.
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra, so that index must lie inside the input.
    if (i + extra >= bytes.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms (C0 80 builds 0, below 0x80), values past U+10FFFF and encoded
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i = PastAsciiWords(bytes, i + extra + 1);
  }
  return true;
}

std::string DecodeScript(std::string_view bytes) {
  // A UTF-8 mark is only stripped; the bytes after it are not validated.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  // The UTF-16 test runs only when a NUL exists, since its pattern needs NULs; without a match the
  // bytes fall through with their NULs kept.
  if (bytes.find('\0') != std::string_view::npos) {
    if (const Utf16Order order = Utf16ByNulBytes(bytes); order != Utf16Order::None)
      return DecodeUtf16(bytes, order == Utf16Order::BigEndian);
  }
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // Windows-1252 maps every byte, so this last step cannot fail.
  return DecodeWindows1252(bytes);
}

std::string NulBytesProblem(const std::string& path, std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return {};
  return "The file [" + path +
         "] holds NUL bytes that follow no UTF-16 pattern (a binary file, or text in an encoding not "
         "recognised); it is read as 8-bit text and may document nothing.";
}

std::string ScriptFileProblem(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec) return {};  // reading it says why
  if (fs::is_fifo(status) || fs::is_block_file(status) || fs::is_character_file(status) || fs::is_socket(status))
    return "The file [" + path + "] is not a regular file (a FIFO, device or socket); it is skipped.";
  // ec is tested after the call because a failed file_size returns the largest uintmax_t, which
  // would exceed the limit. When the size cannot be read, reading goes ahead.
  if (fs::is_regular_file(status) && fs::file_size(path, ec) > kMaxScriptFileSize && !ec) {
    // kMaxScriptFileSize >> 20 gives megabytes: 512 for 512 << 20.
    return "The file [" + path + "] is larger than " + std::to_string(kMaxScriptFileSize >> 20) +
           " MB, the limit for one script; it is skipped.";
  }
  return {};
}

namespace {

// The decoded text; bytes that are UTF-8 already, without a mark, become the text as they are
// instead of being copied (a large script would be held twice).
std::string Decoded(std::string bytes) {
  const bool marked =
      StartsWith(bytes, "\xEF\xBB\xBF") || StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
  // Follows DecodeScript's order. A marked file must lose its mark, and a file with NULs must get
  // the UTF-16 test. Only unmarked, NUL-free, valid UTF-8 takes the shortcut that returns the
  // moved string.
  if (!marked && bytes.find('\0') == std::string::npos && IsValidUtf8(bytes)) return bytes;
  return DecodeScript(bytes);
}

}  // namespace

const ScriptFiles& DiskScriptFiles() {
  class Disk : public ScriptFiles {
    std::string Problem(const std::string& path) const override { return ScriptFileProblem(path); }
    std::string Read(const std::string& path, const std::function<void()>& yield) const override {
      return ReadScriptFile(path, yield);
    }
  };
  // Built once on first use, with thread-safe initialisation, and kept for the rest of the
  // program, so the returned reference stays valid.
  static const Disk disk;
  return disk;
}

std::string ReadScriptFile(const std::string& path, const std::function<void()>& yield) {
  // Opened without blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) RaiseError(53, kScriptReaderSource, "Cannot open file [" + path + "]: " + std::strerror(errno));
  struct stat info {};
  // The check uses the opened descriptor rather than the path, so it judges whatever the path
  // named at open time, symlinks followed.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    RaiseError(57, kScriptReaderSource, "The file [" + path + "] is not a regular file (a FIFO, device or socket).");
  }
  std::string bytes;
  // Reserves the stated size only within the limit; a larger stated size allocates nothing up
  // front, and the loop raises once the limit is passed.
  if (static_cast<std::uintmax_t>(info.st_size) <= kMaxScriptFileSize) bytes.reserve(static_cast<size_t>(info.st_size));
  char chunk[kChunkSize];
  for (int32_t count = 1;; ++count) {
    const ssize_t got = ::read(fd, chunk, kChunkSize);
    // A read interrupted by a signal is retried, not treated as a failure.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // errno is saved before close, which may change it.
      const int error = errno;
      ::close(fd);
      RaiseError(57, kScriptReaderSource,
                 "Reading file [" + path + "] failed after " + std::to_string(bytes.size()) +
                     " bytes: " + std::strerror(error));
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<size_t>(got));
    // Checked after each append, so the buffer may pass the limit by at most one chunk before the
    // error; this also catches growth after fstat.
    if (bytes.size() > kMaxScriptFileSize) {
      ::close(fd);
      RaiseError(7, kScriptReaderSource,
                 "The file [" + path + "] grew past " + std::to_string(kMaxScriptFileSize >> 20) +
                     " MB, the limit for one script, while it was read.");
    }
    if (yield && count % 5 == 2) yield();
  }
  ::close(fd);
  // Moving hands the buffer to Decoded, which may return it unchanged.
  return Decoded(std::move(bytes));
}

}  // namespace tessary::analysis
