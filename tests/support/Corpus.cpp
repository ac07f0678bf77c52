/*
 * Finds the folder of real scripts for the corpus tests. A non-empty TESSARY_CORPUS decides alone:
 * if it names no folder the result is empty, and the source-relative folders are not tried.
 * Otherwise two folders relative to TESSARY_SOURCE_DIR are tried in order.
 */
#include "support/Corpus.h"

#include <cstdlib>

namespace tessary::test {

namespace fs = std::filesystem;

namespace {

std::string Setting() {
  const char* value = std::getenv("TESSARY_CORPUS");
  return value ? value : "";
}

}  // namespace

fs::path CorpusFolder() {
  const fs::path source = TESSARY_SOURCE_DIR;
  const std::string setting = Setting();
  // Passing ec makes is_directory report false instead of throwing when a path cannot be examined.
  std::error_code ec;
  if (!setting.empty()) return fs::is_directory(setting, ec) ? fs::path(setting) : fs::path();
  for (const fs::path& candidate : {source / ".." / "shared" / "corpus", source / ".." / ".." / "shared" / "corpus"})
    if (fs::is_directory(candidate, ec)) return candidate.lexically_normal();
  return {};
}

std::string NoCorpusReason() {
  const std::string setting = Setting();
  return setting.empty() ? "no corpus of real scripts: set TESSARY_CORPUS (looked in ../shared/corpus)"
                         : "no corpus of real scripts: TESSARY_CORPUS=" + setting + " is not a folder";
}

}  // namespace tessary::test
