/*
 * Runs the same regular expressions on several threads, and on fresh threads, and expects every
 * match list to equal the one a single thread gets: positions, lengths, values and groups. The
 * patterns go from no group up to six groups, including groups that stay unmatched. A result that
 * depended on which pattern a thread ran before would show up as a differing description.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Regex.h"

using namespace tessary;

namespace {

struct Case {
  const char* name;
  const char* pattern;
  unsigned flags;
  std::string text;
};

const std::vector<Case>& Cases() {
  // A function-level static, so every thread reads one shared vector built once; the last case
  // puts the quoted text 20000 characters into the subject.
  static const std::vector<Case> cases = {
      {"no group", R"(\bselect\b)", RxGlobal | RxIgnoreCase, "SELECT a FROM t; select b; reselect"},
      {"one group", R"(exec\s+(\w+))", RxGlobal | RxIgnoreCase, "EXEC dbo_a; exec   b_proc; execute c"},
      {"unmatched groups stay empty", R"((create|alter)\s+(proc(edure)?)?\s*(\w+)?)", RxGlobal | RxIgnoreCase,
       "create procedure p1 alter proc p2 create view"},
      {"six groups", R"((\w)(\w)(\w)(\w)(\w)(\w))", RxGlobal, "abcdefghijklmnopqrstuvwxyz"},
      {"multi-line anchors", R"(^go\s*$)", RxGlobal | RxIgnoreCase | RxMultiLine, "select 1\ngo\nselect 2\nGO  \n"},
      {"a long subject", R"('([^']*)')", RxGlobal, std::string(20000, 'x') + "'quoted " + std::string(5000, 'y') + "'"},
  };
  return cases;
}

// Flattens the matches into start+length[value](group)...; values and groups are cut to 40
// characters so long subjects give short failure messages, while the positions still tell the
// matches apart.
std::string Describe(const std::vector<RegexMatch>& matches) {
  std::string out;
  for (const auto& m : matches) {
    out += std::to_string(m.FirstIndex) + "+" + std::to_string(m.Length) + "[" + m.Value.substr(0, 40) + "]";
    for (const auto& s : m.SubMatches) out += "(" + s.substr(0, 40) + ")";
    out += ";";
  }
  return out;
}

}  // namespace

TEST(RegexThreads, EveryThreadGetsTheMatchesOneThreadGets) {
  std::vector<std::string> expected;
  for (const Case& c : Cases()) expected.push_back(Describe(Regex(c.pattern, c.flags).Execute(c.text)));
  std::atomic<int> wrong{0};
  std::vector<std::string> firstWrong(Cases().size());
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 300; ++round) {
        // Each thread walks the patterns in its own order, so that patterns with few and with
        // many groups follow each other differently on each thread.
        for (size_t k = 0; k < Cases().size(); ++k) {
          // Example with six cases in round 0: thread t=1 visits 0,2,4,0,2,4 and thread t=2 visits
          // 0,3,0,3,0,3; adding the round shifts each walk by one.
          const size_t i = (k * (t + 1) + static_cast<size_t>(round)) % Cases().size();
          const Case& c = Cases()[i];
          // wrong++ == 0 is true for the first mismatch over all threads only, so at most one case
          // name is ever stored in firstWrong.
          if (Describe(Regex(c.pattern, c.flags).Execute(c.text)) != expected[i] && wrong++ == 0)
            firstWrong[i] = c.name;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  for (size_t i = 0; i < Cases().size(); ++i) {
    SCOPED_TRACE(Cases()[i].name);
    EXPECT_TRUE(firstWrong[i].empty()) << "differed on another thread";
  }
}

TEST(RegexThreads, APatternWithMoreGroupsAfterOneWithFewerGetsAllItsGroups) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The reference description comes from the test's own thread; the new thread must reproduce it
    // after first running a pattern without groups.
    const std::string alone = Describe(Regex(c.pattern, c.flags).Execute(c.text));
    std::string afterFewer;
    std::thread fresh([&] {
      Regex(R"(\bselect\b)").Test("select");  // the thread's match data sized for no group first
      afterFewer = Describe(Regex(c.pattern, c.flags).Execute(c.text));
    });
    fresh.join();
    EXPECT_EQ(afterFewer, alone);
  }
}
