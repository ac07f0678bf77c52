#pragma once
// The corpus of real scripts that the corpus tests and the benchmarks read. It is not part of
// the project: $TESSARY_CORPUS names it, else it is looked for beside the project
// (../shared/corpus from the source folder) or beside a worktree (../../shared/corpus).
#include <filesystem>
#include <string>

namespace tessary::test {

// The corpus folder, or an empty path when there is none.
std::filesystem::path CorpusFolder();
// One line saying why the corpus tests are skipped.
std::string NoCorpusReason();

}  // namespace tessary::test

// Skips the current test when there is no corpus (inside a test body or SetUp).
#define TESSARY_REQUIRE_CORPUS() \
  if (::tessary::test::CorpusFolder().empty()) GTEST_SKIP() << ::tessary::test::NoCorpusReason()
