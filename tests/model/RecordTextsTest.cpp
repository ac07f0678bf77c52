/*
 * Checks three model records through table-driven cases. LinkKey must keep its text and its
 * linkable flag independent of each other. LinkDetail must report a page only when both a key and
 * the flag are present. ParameterDetail must read back the last default and description written.
 * Each case applies a write lambda to a fresh object and checks the result. It then copies or
 * moves the object and changes the source, to prove the copy keeps its own values. SCOPED_TRACE
 * tags every failure with the case name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/LinkDetails.h"
#include "model/ParameterDetails.h"

using namespace tessary;

namespace {

TEST(LinkKey, KeepsTextAndFlagApartThroughWritesCopiesAndMoves) {
  // Each case pairs a sequence of writes with the text and flag the key must end with. A key that
  // was never written is expected to be empty yet linkable.
  struct Case {
    std::string name;
    std::function<void(LinkKey&)> write;
    std::string text;
    bool linkable;
  };
  const std::vector<Case> cases = {
      {"never written", [](LinkKey&) {}, "", true},
      {"text only", [](LinkKey& k) { k = "12_0"; }, "12_0", true},
      {"flag cleared, no text", [](LinkKey& k) { k.SetLinkable(false); }, "", false},
      {"flag cleared, then text", [](LinkKey& k) { k.SetLinkable(false); k = "tbl_3"; }, "tbl_3", false},
      {"text, then flag cleared", [](LinkKey& k) { k = "tbl_3"; k.SetLinkable(false); }, "tbl_3", false},
      {"text replaced keeps the flag", [](LinkKey& k) { k.SetLinkable(false); k = "1_0"; k = "2_0"; }, "2_0", false},
      {"text emptied keeps the flag", [](LinkKey& k) { k = "1_0"; k.SetLinkable(false); k.clear(); }, "", false},
      {"flag set again", [](LinkKey& k) { k = "1_0"; k.SetLinkable(false); k.SetLinkable(true); }, "1_0", true},
      {"long text", [](LinkKey& k) { k = std::string(300, 'k'); }, std::string(300, 'k'), true},
      {"copied whole from another", [](LinkKey& k) { LinkKey o; o = "9_0"; o.SetLinkable(false); k = o; }, "9_0", false},
      {"moved from another", [](LinkKey& k) { LinkKey o; o = "9_0"; o.SetLinkable(false); k = std::move(o); }, "9_0",
       false},
      {"self-assigned", [](LinkKey& k) { k = "5_0"; k.SetLinkable(false); const LinkKey& self = k; k = self; }, "5_0",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Writing "old_1" and then clearing it before the case runs shows that clear() leaves no
    // earlier text behind, while the flag stays at its default of true.
    LinkKey key;
    key = "old_1";
    key.clear();
    c.write(key);
    EXPECT_EQ(key.str(), c.text);
    // empty() must agree with the text. A 300-character key is not empty, and a key whose text was
    // cleared is empty even though its flag stays false.
    EXPECT_EQ(key.empty(), c.text.empty());
    EXPECT_EQ(key.Linkable(), c.linkable);
    // The copy is taken before the source gets other text and the opposite flag. A copy that
    // shared state with its source would fail the next two checks.
    LinkKey copy(key);
    key = "changed_7";
    key.SetLinkable(!c.linkable);
    EXPECT_EQ(copy.str(), c.text);
    EXPECT_EQ(copy.Linkable(), c.linkable);
    // The move is made from the copy, so this also checks that text and flag survive a copy
    // followed by a move.
    LinkKey moved(std::move(copy));
    EXPECT_EQ(moved.str(), c.text);
    EXPECT_EQ(moved.Linkable(), c.linkable);
  }
}

TEST(LinkDetail, HasAPageOnlyWhenLinkableWithAKey) {
  struct Case {
    std::string name, key;
    // hasPage is the expected answer. Of the four combinations of key and flag, only "key,
    // linkable" yields true.
    bool linkable, hasPage;
  };
  const std::vector<Case> cases = {
      {"key, linkable", "3_0", true, true},
      {"key, not linkable", "3_0", false, false},
      {"no key, linkable", "", true, false},
      {"no key, not linkable", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkDetail link;
    link.IndexKey = c.key;
    link.IndexKey.SetLinkable(c.linkable);
    EXPECT_EQ(link.HasPage(), c.hasPage);
    // A copied LinkDetail must give the same HasPage answer and carry the key text along with it.
    LinkDetail copy = link;
    EXPECT_EQ(copy.HasPage(), c.hasPage);
    EXPECT_EQ(copy.IndexKey.str(), c.key);
  }
}

TEST(ParameterDetail, DefaultAndDescriptionReadAsLastWrittenAndCopiesKeepTheirOwn) {
  struct Case {
    std::string name;
    std::function<void(ParameterDetail&)> write;
    std::string defaultValue, description;
  };
  const std::vector<Case> cases = {
      {"never written", [](ParameterDetail&) {}, "", ""},
      {"default only", [](ParameterDetail& p) { p.SetDefaultValue("NULL"); }, "NULL", ""},
      {"description only", [](ParameterDetail& p) { p.SetDescription("The id"); }, "", "The id"},
      {"both", [](ParameterDetail& p) { p.SetDescription("d"); p.SetDefaultValue("0"); }, "0", "d"},
      {"default emptied beside a description",
       [](ParameterDetail& p) { p.SetDefaultValue("0"); p.SetDescription("d"); p.SetDefaultValue(""); }, "", "d"},
      {"description emptied beside a default",
       [](ParameterDetail& p) { p.SetDefaultValue("0"); p.SetDescription("d"); p.SetDescription(""); }, "0", ""},
      {"both emptied, then written",
       [](ParameterDetail& p) {
         // Setting a default and then emptying it must leave no trace, and a description written
         // afterwards stands alone.
         p.SetDefaultValue("0");
         p.SetDefaultValue("");
         p.SetDescription("later");
       },
       "", "later"},
      {"long texts", [](ParameterDetail& p) { p.SetDefaultValue(std::string(100, 'v')); p.SetDescription(std::string(200, 'd')); },
       std::string(100, 'v'), std::string(200, 'd')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParameterDetail p;
    c.write(p);
    EXPECT_EQ(p.DefaultValue(), c.defaultValue);
    EXPECT_EQ(p.Description(), c.description);
    // The source is overwritten right after copying, so the copy's checks prove it holds its own
    // texts.
    ParameterDetail copy = p;
    p.SetDefaultValue("changed");
    p.SetDescription("changed too");
    EXPECT_EQ(copy.DefaultValue(), c.defaultValue);
    EXPECT_EQ(copy.Description(), c.description);
    // assigned already holds the description "before". Assignment must replace it, even with an
    // empty description from the "default only" case.
    ParameterDetail assigned;
    assigned.SetDescription("before");
    assigned = copy;
    EXPECT_EQ(assigned.DefaultValue(), c.defaultValue);
    EXPECT_EQ(assigned.Description(), c.description);
  }
}

}  // namespace
