#pragma once
// What identifies the content of a file Tessary wrote: its size and a SHA-256 digest. The output
// folder's record keeps one for every file, so that a later run can tell its own files from a
// user's file saved at the same name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::inline foundation {

struct ContentSum {
  std::uintmax_t Size = 0;
  std::string Digest;  // SHA-256, 64 lower-case hex digits
  bool operator==(const ContentSum&) const = default;
};

ContentSum SumOf(std::string_view content);
// The sum of a regular file's content, read in pieces; nothing when it cannot be read.
std::optional<ContentSum> SumOfFile(const std::string& path);

}  // namespace tessary::foundation
