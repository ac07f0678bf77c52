/*
 * Checks that a TextList built or assigned from a vector of strings reads back the same strings in
 * order, both by iteration and by index. It also checks that copies, assignments, self-assignment
 * and moves keep each list on its own.
 */
#include "foundation/TextList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary;

namespace {

// Every comparison that goes through Read also checks that size() and empty() agree with the count
// of texts iterated.
std::vector<std::string> Read(const TextList& list) {
  std::vector<std::string> out;
  for (const std::string& text : list) out.push_back(text);
  EXPECT_EQ(out.size(), list.size());
  EXPECT_EQ(list.empty(), out.empty());
  return out;
}

}  // namespace

TEST(TextList, ReadsAsTheListItWasSetFrom) {
  // The cases are an empty list, an empty text between two others, and long texts beside a short
  // one.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"dbo.T"},
      {"dbo.T", "", "dbo.U"},
      {std::string(100, 'x'), "short", std::string(16, 'y')},
  };
  for (const auto& texts : cases) {
    SCOPED_TRACE(texts.size());
    const TextList list = texts;
    EXPECT_EQ(Read(list), texts);
    for (size_t at = 0; at < texts.size(); ++at) EXPECT_EQ(list[at], texts[at]);
  }
}

TEST(TextList, CopiesAreIndependentAndAssignmentReplacesTheWholeList) {
  TextList original = std::vector<std::string>{"a", "b"};
  TextList copy = original;
  original = std::vector<std::string>{"c"};
  EXPECT_EQ(Read(copy), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Read(original), (std::vector<std::string>{"c"}));

  TextList assigned;
  assigned = copy;
  // Emptying the copy after it was assigned from must leave assigned with both texts.
  copy = std::vector<std::string>{};
  EXPECT_EQ(Read(assigned), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(copy.empty());

  const TextList& same = assigned;
  assigned = same;
  EXPECT_EQ(Read(assigned), (std::vector<std::string>{"a", "b"}));

  TextList moved = std::move(assigned);
  EXPECT_EQ(Read(moved), (std::vector<std::string>{"a", "b"}));
  // Move-assigning over a list replaces every entry, so {"a", "b"} becomes {"d"}.
  moved = TextList(std::vector<std::string>{"d"});
  EXPECT_EQ(Read(moved), (std::vector<std::string>{"d"}));
}
