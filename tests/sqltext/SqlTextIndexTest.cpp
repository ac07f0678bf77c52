// The per-text index must give exactly the answers (and log lines) of the plain functions; checked
// at many positions of the real scripts of the corpus.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolkitTestLog.h"
#include "foundation/VbText.h"
#include "sqltext/SqlQuotesAndComments.h"
#include "support/Corpus.h"

namespace tessary {
namespace {

using test::ToolkitLogCapture;

std::vector<std::filesystem::path> CorpusScripts() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(test::CorpusFolder()))
    if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// 1-based positions at and just after every quote, comment mark and line feed, plus an even
// spread, thinned out to at most `limit` positions so that the plain forms stay affordable.
std::vector<int32_t> InterestingPositions(const std::string& text, size_t limit) {
  std::vector<int32_t> all;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::string_view("/*-'\"\n\x01\x02").find(text[i]) != std::string_view::npos || i % 61 == 0) {
      all.push_back(static_cast<int32_t>(i) + 1);
      all.push_back(static_cast<int32_t>(i) + 2);
    }
  }
  all.push_back(static_cast<int32_t>(text.size()) + 1);
  all.push_back(static_cast<int32_t>(text.size()) + 5);
  if (all.size() <= limit) return all;
  std::vector<int32_t> picked;
  for (size_t k = 0; k < limit; ++k) picked.push_back(all[k * all.size() / limit]);
  picked.push_back(all.back());
  return picked;
}

size_t LimitFor(const std::string& text) { return text.size() > 100000 ? 150 : 400; }

TEST(ToolkitTextIndex, CorpusStringAndLineCommentAnswersMatchThePlainForms) {
  TESSARY_REQUIRE_CORPUS();
  const auto files = CorpusScripts();
  ASSERT_GT(files.size(), 10u);
  for (const auto& file : files) {
    const std::string text = test::ReadFile(file);
    const SqlTextIndex index(text);
    for (const int32_t p : InterestingPositions(text, LimitFor(text))) {
      ASSERT_EQ(index.IsInStringLeft(p), IsInString(vb::Left(text, p))) << file << " @" << p;
      ASSERT_EQ(index.IsInSingleLineCommentLeft(p), IsInSingleLineComment(vb::Left(text, p))) << file << " @" << p;
      const int32_t length = 1 + p % 9000;
      ASSERT_EQ(index.IsInStringMid(p, length), IsInString(vb::Mid(text, p, length))) << file << " @" << p;
      ASSERT_EQ(index.IsInSingleLineCommentMid(p, length), IsInSingleLineComment(vb::Mid(text, p, length)))
          << file << " @" << p;
    }
  }
}

TEST(ToolkitTextIndex, CorpusValidityAnswersAndLogLinesMatchThePlainForm) {
  TESSARY_REQUIRE_CORPUS();
  for (const auto& file : CorpusScripts()) {
    const std::string text = test::ReadFile(file);
    const SqlTextIndex index(text);
    const auto positions = InterestingPositions(text, LimitFor(text));
    // Every combination of the flags, spread over the positions.
    auto flags = [](int32_t p) { return std::tuple<int32_t, bool, bool>(p % 2, (p / 2) % 2 == 0, (p / 4) % 2 == 0); };

    const ToolkitLogCapture log;
    std::vector<bool> plain;
    for (const int32_t p : positions) {
      const auto [backOff, lineComment, verbose] = flags(p);
      plain.push_back(IsValidSQL(text, p, backOff, lineComment, verbose));
    }
    const auto plainLog = log.Lines();
    log.Clear();
    for (size_t k = 0; k < positions.size(); ++k) {
      const auto [backOff, lineComment, verbose] = flags(positions[k]);
      ASSERT_EQ(index.IsValidSQL(positions[k], backOff, lineComment, verbose), plain[k])
          << file << " @" << positions[k];
    }
    EXPECT_EQ(log.Lines(), plainLog) << file;
  }
}

TEST(ToolkitTextIndex, CorpusMarkedCommentAnswersMatchThePlainForm) {
  TESSARY_REQUIRE_CORPUS();
  for (const auto& file : CorpusScripts()) {
    // Mark the comments roughly the way the colouring does: start marks for "/*" and "--", end
    // marks for "*/" and line ends; unbalanced marks are wanted too.
    std::string text = test::ReadFile(file);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if ((text[i] == '/' && text[i + 1] == '*') || (text[i] == '-' && text[i + 1] == '-')) text[i] = '\x01';
      if (text[i] == '*' && text[i + 1] == '/') text[i + 1] = '\x02';
      if (text[i] == '\n' && i % 3 == 0) text[i] = '\x02';
    }
    const SqlTextIndex index(text);
    for (const int32_t p : InterestingPositions(text, LimitFor(text)))
      ASSERT_EQ(index.IsInMarkedComment(p), IsInMarkedComment(text, p)) << file << " @" << p;
  }
}

TEST(ToolkitTextIndex, EmptyAndControlCharacterTexts) {
  const SqlTextIndex empty("");
  EXPECT_FALSE(empty.IsInStringLeft(5));
  EXPECT_FALSE(empty.IsInSingleLineCommentMid(1, 3));
  EXPECT_FALSE(empty.IsInMarkedComment(1));
  EXPECT_EQ(empty.IsValidSQL(1, 1, true, true), IsValidSQL("", 1, 1, true, true));

  std::string control;
  for (char c = 1; c < 32; ++c) control += c;
  const SqlTextIndex index(control);
  for (int32_t p = 0; p <= static_cast<int32_t>(control.size()) + 1; ++p) {
    EXPECT_EQ(index.IsValidSQL(p, 1, true, false), IsValidSQL(control, p, 1, true, false)) << p;
    EXPECT_EQ(index.IsInMarkedComment(p), IsInMarkedComment(control, p)) << p;
  }
}

}  // namespace
}  // namespace tessary
