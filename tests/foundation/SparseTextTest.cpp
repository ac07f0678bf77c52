/*
 * Checks that a SparseText reads as the text last written to it, whether that text was set whole,
 * appended with +=, or changed in place through Edit, and that it is empty exactly when that text
 * is. It also checks that copies, assignments, self-assignment and moves leave each value on its
 * own.
 */
#include "foundation/SparseText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tessary;

TEST(SparseText, ReadsAsTheTextLastWrittenAndEmptyAfterAnEmptyOne) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"never written", {}, ""},
      {"one text", {"abc"}, "abc"},
      {"a text over the short-string size", {std::string(40, 'x')}, std::string(40, 'x')},
      {"a text replaced by another", {"abc", "de"}, "de"},
      {"a text replaced by an empty one", {"abc", ""}, ""},
      {"an empty text, then a text", {"", "z"}, "z"},
      {"a text appended to nothing", {"+abc"}, "abc"},
      {"a text appended to a text", {"ab", "+cd"}, "abcd"},
      {"nothing appended to nothing", {"+"}, ""},
      {"edited in place from nothing", {"~ab"}, "ab"},
      {"edited in place to empty", {"ab", "~"}, ""},
      {"edited to empty, then appended to", {"ab", "~", "+c"}, "c"},
      {"an edit leaving nothing as nothing", {"~"}, ""},
      {"edited to empty, then edited again", {"ab", "~", "~d"}, "d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SparseText text;
    // A write starting with + appends the rest; one starting with ~ sets the rest in place.
    for (const std::string& write : c.writes) {
      // Writes play out in order. For example, {"ab", "~", "+c"} sets "ab", edits it to empty,
      // then appends "c", leaving "c".
      if (write.starts_with('+')) text += write.substr(1);
      else if (write.starts_with('~')) text.Edit([&](std::string& held) { held = write.substr(1); });
      else text = write;
    }
    EXPECT_EQ(text.str(), c.expected);
    EXPECT_EQ(text.empty(), c.expected.empty());
    // Joining with std::string on each side must give the same result as the expected text, e.g.
    // "[abc]".
    EXPECT_EQ(std::string("[") + text + "]", "[" + c.expected + "]");
  }
}

TEST(SparseText, ACopyIsItsOwn) {
  SparseText original = std::string("first");
  SparseText copy = original;
  // Assigning to the copy must leave the original "first".
  copy = std::string("second");
  EXPECT_EQ(original, "first");
  EXPECT_EQ(copy, "second");

  SparseText assigned;
  assigned = original;
  // Clearing the original after the assignment must not reach the assigned value.
  original.clear();
  EXPECT_EQ(assigned, "first");
  EXPECT_TRUE(original.empty());

  const SparseText& same = assigned;
  // Self-assignment through a const reference must keep the text whole.
  assigned = same;
  EXPECT_EQ(assigned, "first");

  SparseText moved = std::move(assigned);
  EXPECT_EQ(moved, "first");
}
