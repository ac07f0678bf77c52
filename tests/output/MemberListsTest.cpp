// The member lists of categories and groups: JoinMembers stores what adding the whole records
// again would, and MemberIndex answers as LoadMembers and Exists on the records would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/PageParts.h"
#include "support/TestSupport.h"

namespace tessary::test {
namespace {

// One membership: the group key, the procedure name and the page file joined under that group.
struct Member {
  std::string group, name, file;
};

struct MemberCase {
  std::string name;
  bool caseSensitive;
  std::vector<Member> before;  // joined before the index is made
  std::vector<Member> joined;  // joined through the index
  // Names looked up in every group after all joins. Each answer of the index is compared with
  // Exists on LoadMembers of the stored text.
  std::vector<std::string> asked;
  // Makes gtest print only the case name for a failing parameter.
  friend void PrintTo(const MemberCase& c, std::ostream* os) { *os << c.name; }
};

// What JoinMembers stored before it appended in place: the whole records added again.
void JoinByAdding(Attributes& members, const Member& m) {
  members.SetTrimString(false);
  // Each join appends "\r\n", the name, a tab and the file to the group's current value. So one
  // join of dbo.A gives "\r\ndbo.A\t1_0.html", which starts with a line break.
  const std::string current = members.Exists(m.group) ? members.Item(m.group)->Value.str() : std::string();
  members.Add(m.group, current + "\r\n" + m.name + "\t" + m.file);
}

// Both lists get the same settings, so any difference between their stored values comes from the
// joins alone.
Attributes GroupList() {
  Attributes list;
  list.SetAttributeLength(100000);
  list.SetTrimString(false);
  return list;
}

class MemberLists : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MemberLists, IndexAndRecordsMatchReadingTheRecordsAgain) {
  const MemberCase& c = GetParam();
  Attributes joined = GroupList(), added = GroupList();
  for (const Member& m : c.before) {
    JoinMembers(joined, m.group, m.name, m.file);
    JoinByAdding(added, m);
  }
  // The index is built from what was joined so far, so the "before" members must be found through
  // it. Later joins go through the index and must still update `joined`.
  MemberIndex index(joined, c.caseSensitive);
  for (const Member& m : c.joined) {
    index.Join(m.group, m.name, m.file);
    JoinByAdding(added, m);
  }
  // Joining through the index must create the same groups as adding the records again, with
  // byte-equal values.
  ASSERT_EQ(joined.Count(), added.Count());
  for (const auto& group : added) {
    EXPECT_EQ(joined.Item(group->Key)->Value, group->Value) << group->Key;
    const Attributes members = LoadMembers(group->Value, c.caseSensitive);
    for (const std::string& name : c.asked)
      EXPECT_EQ(index.Contains(group->Key, name), members.Exists(name)) << group->Key << " / " << name;
  }
  // A group that was never joined holds no name.
  for (const std::string& name : c.asked) EXPECT_FALSE(index.Contains("No such group", name));
}

const std::string kLong(300, 'x');

// The asked names include a padded " dbo.a ", the part "dbo.Tab" of a name holding a tab, and the
// 300-character prefix of a 301-character name. They check that the index matches only what
// LoadMembers reads back.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemberLists,
    ::testing::Values(
        MemberCase{"names differing in case",
                   false,
                   {{"Uncategorized", "dbo.A", "1_0.html"}},
                   {{"uncategorized", "dbo.b", "2_0.html"}, {"Cursors", "DBO.A", "1_0.html"}},
                   {"dbo.a", "DBO.B", "dbo.c", " dbo.a "}},
        MemberCase{"case-sensitive names",
                   true,
                   {{"Uncategorized", "dbo.A", "1_0.html"}},
                   {{"Uncategorized", "dbo.a", "2_0.html"}, {"Returns data", "dbo.B", "3_0.html"}},
                   {"dbo.a", "dbo.A", "DBO.A", "dbo.B", "dbo.b"}},
        MemberCase{"blanks, tabs, line breaks and long names",
                   false,
                   {},
                   {{"Examples", " dbo.Padded ", "4_0.html_EX.html "},
                    {"Examples", "dbo.Tab\tbed", "5_0.html"},
                    {"Examples", "dbo.Two\r\nLines", "6_0.html"},
                    {"Examples", kLong + "y", "7_0.html"},
                    {"Examples", "dbo.NoFile", ""}},
                   {"dbo.Padded", "dbo.Tab", "dbo.Tab\tbed", "dbo.Two", "Lines", kLong, kLong + "z", "dbo.NoFile"}},
        MemberCase{"groups read before the index",
                   false,
                   {{"Reports__Monthly", "dbo.A", ""}, {"Maintenance", "dbo.B", ""}, {"Reports__Monthly", "dbo.C", ""}},
                   {},
                   {"dbo.A", "dbo.B", "dbo.C", "dbo.D"}}),
    CaseName());

}  // namespace
}  // namespace tessary::test
