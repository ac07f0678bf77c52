/*
 * Reads and writes whole files and turns their bytes into UTF-8 text. ReadWholeFile checks that
 * the path is a regular file within the cap before reading it in binary. WriteFileAtomically
 * writes a temporary file beside the target and renames it over the target. DecodeText keeps valid
 * UTF-8 (less a leading byte-order mark) and otherwise maps each byte as Windows-1252, through
 * IsValidUtf8 and AppendUtf8.
 */
#include "app/AppFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "foundation/ErrorHandler.h"

namespace tessary {

namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const std::string& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  // A directory, a missing path or a failed status all give nothing, as does a size that cannot be
  // read.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  if (ec || size > maxBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool WriteFileAtomically(const std::string& path, const std::string& content) {
  const fs::path target(path);
  // The process id keeps two running copies from sharing one temporary, e.g. "list.txt.tmp4321".
  const fs::path temp = target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(getpid()));
  std::error_code ec;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing before the check makes a failed flush show in the stream's state.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      WriteLog("Unable to write the file [" + path + "].", LogAlways);
      return false;
    }
  }
  // rename replaces an existing target, so a reader sees either the old file or the new one.
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    WriteLog("Unable to replace the file [" + path + "]: " + ec.message(), LogAlways);
    return false;
  }
  return true;
}

bool IsValidUtf8(const std::string& text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = 0;
    char32_t least = 0;
    if ((c & 0xE0) == 0xC0) extra = 1, least = 0x80;
    else if ((c & 0xF0) == 0xE0) extra = 2, least = 0x800;
    else if ((c & 0xF8) == 0xF0) extra = 3, least = 0x10000;
    else return false;
    // The lead and continuation bytes must all lie in the text: for a 3-byte lead at i, i + 2 must
    // be below n.
    if (i + extra >= n) return false;
    // The lead keeps its low bits: 0x3F >> 1 = 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t cp = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms (C0 80 gives 0, below least 0x80), surrogates and values past U+10FFFF are
    // refused.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F (0 where the code page leaves a hole).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes; DecodeText only passes single byte values or table entries, all
// below 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string DecodeText(const std::string& bytes) {
  // Valid text is returned as is, less a leading EF BB BF mark; only invalid text is
  // reinterpreted.
  if (IsValidUtf8(bytes)) return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  std::string out;
  // An eighth more is reserved, as each byte 0x80 and above grows to two or three bytes.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char c : bytes) {
    // Bytes 0x80..0x9F take the table's code point; a hole falls back to the byte itself, so 0x81
    // becomes U+0081, written C2 81.
    const char32_t cp = (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c;
    AppendUtf8(out, cp ? cp : c);
  }
  return out;
}

}  // namespace tessary
