/*
 * Tests the recent-projects list on its own and through Project. MRUFiles keeps its entries in the
 * order they were added and drops the one with the oldest last-use time once the limit is reached.
 * It matches names without regard to case or surrounding spaces. FileList and SetFileList turn the
 * list into "name=time=file" lines ending in CRLF and back, skipping and counting lines they
 * cannot read. The Project cases cover the history file in the user's data folder, a one-time
 * carry-over from the older file beside the program, and the limit read from the user and machine
 * stores at startup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestEnvironment.h"
#include "app/Project.h"
#include "app/RecentProjects.h"
#include "foundation/FileLocations.h"
#include "foundation/Registry.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

class RecentProjects : public test::AppTest {};

// Collects names in iteration order, so a comparison against it checks both which entries are kept
// and their order.
std::vector<std::string> Names(const MRUFiles& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.Name);
  return out;
}

// kDay is one day in seconds, and kBase is a fixed starting time, so every LastUsed value in these
// tests is predictable.
constexpr std::time_t kDay = 86400;
constexpr std::time_t kBase = 1700000000;

}  // namespace

// The cases show that a list keeps one entry fewer than its limit, except that a limit of 1 still
// keeps one. A limit of 4 with six additions keeps p4 to p6. A limit of 11 with eleven additions
// keeps p2 to p11, and with ten additions keeps all ten.
TEST_F(RecentProjects, LimitDropsTheLeastRecentlyUsedEntry) {
  struct Case {
    int32_t maxCount;
    int32_t added;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {11, 11, {"p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10", "p11"}},
      {11, 10, {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"}},
      {4, 6, {"p4", "p5", "p6"}},
      {1, 3, {"p3"}},
  };
  for (const auto& c : cases) {
    MRUFiles list;
    list.SetMaxCount(c.maxCount);
    // Each entry is one day later than the one before, so here the first added is also the oldest.
    for (int i = 1; i <= c.added; ++i) list.Add("p" + std::to_string(i), "/x/p" + std::to_string(i), kBase + i * kDay);
    EXPECT_EQ(Names(list), c.expected) << c.maxCount << " " << c.added;
  }
}

// Entries are added out of date order, and a limit of 4 keeps three. The one dropped is "old" (day
// 1), not "new", which came first. The survivors keep their order of addition.
TEST_F(RecentProjects, TheOldestByDateIsDroppedNotTheFirstAdded) {
  MRUFiles list;
  list.SetMaxCount(4);
  list.Add("new", "/n", kBase + 5 * kDay);
  list.Add("old", "/o", kBase + 1 * kDay);
  list.Add("mid", "/m", kBase + 3 * kDay);
  list.Add("latest", "/l", kBase + 9 * kDay);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"new", "mid", "latest"}));
}

// "sales.chm " differs from "Sales.chm" only in case and a trailing space. It therefore replaces
// that entry, is stored trimmed, takes the new file and moves to the end. Item and Remove match
// names the same way. An unknown name gives an entry with an empty Name, and removing one changes
// nothing.
TEST_F(RecentProjects, SavingAgainReplacesAndMovesTheEntry) {
  MRUFiles list;
  list.Add("Sales.chm", "/a/Sales.Tessary", kBase);
  list.Add("Orders.chm", "/a/Orders.Tessary", kBase + 1);
  list.Add("sales.chm ", "/b/Sales.Tessary", kBase + 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Orders.chm", "sales.chm"}));
  EXPECT_EQ(list.Item(" SALES.chm").ProjectFile, "/b/Sales.Tessary");
  EXPECT_EQ(list.Item("none").Name, "");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.MostRecentName(), "sales.chm");
  list.Remove("nothing");
  list.Remove("ORDERS.CHM");
  EXPECT_EQ(Names(list), std::vector<std::string>{"sales.chm"});
}

// The paths include a non-ASCII letter, parentheses, an "=" and an empty path, and all must come
// back unchanged. The times come back to the second, as offsets 0, 61 and 3600 from kBase.
TEST_F(RecentProjects, HistoryTextRoundTripsWithAFixedDateFormat) {
  MRUFiles list;
  list.Add("Sales.chm", "/p/Sales (Ü).Tessary", kBase);
  list.Add("NoFile.chm", "", kBase + 61);
  list.Add("Orders.chm", "/p/a=b/Orders.Tessary", kBase + 3600);
  const std::string text = list.FileList();
  // "Sales.chm=" is 10 characters, so the 19 characters from offset 10 must be exactly the
  // formatted time; this fixes the layout as name, '=', then time.
  EXPECT_EQ(text.substr(0, 10), "Sales.chm=");
  EXPECT_EQ(text.substr(10, 19), FormatHistoryTime(kBase));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  MRUFiles loaded;
  // Zero means no line of the text just written was skipped.
  EXPECT_EQ(loaded.SetFileList(text), 0);
  std::vector<std::string> got;
  for (const auto& e : loaded) got.push_back(e.Name + "|" + e.ProjectFile + "|" + std::to_string(e.LastUsed - kBase));
  EXPECT_EQ(got, (std::vector<std::string>{"Sales.chm|/p/Sales (Ü).Tessary|0", "NoFile.chm||61",
                                           "Orders.chm|/p/a=b/Orders.Tessary|3600"}));
  // The most recent entry is chosen by LastUsed, and Orders.chm has the largest offset, 3600.
  EXPECT_EQ(loaded.MostRecentName(), "Orders.chm");
}

// Lines that lack a name, a date field or a file field are rejected, and so is the garbage line. A
// date that cannot be parsed (B) or is out of range (D) still keeps the entry, with the current
// time. The last line's bare LF ending is accepted.
TEST_F(RecentProjects, BrokenHistoryLinesAreSkipped) {
  const std::string good = FormatHistoryTime(kBase);
  const std::string text = "A.chm=" + good +
                           "=/p/a.Tessary\r\n"
                           "no separators at all\r\n"
                           "OnlyDate.chm=" +
                           good +
                           "\r\n"
                           "=" +
                           good +
                           "=/p/noname.Tessary\r\n"
                           "B.chm=not a date=/p/b.Tessary\r\n"
                           "C.chm=" +
                           good +
                           "= /P/A.TESSARY \r\n"
                           "\x01\xFF\xFE garbage\r\n"
                           "D.chm=2023-13-45 99:99:99=/p/d.Tessary\n";
  MRUFiles list;
  // Taken before loading, so that entries given the current time can be checked to be no older
  // than this.
  const std::time_t before = std::time(nullptr);
  // Five lines are not kept, but the count returned is 4. C.chm, whose file equals A.chm's apart
  // from case and spaces, is also absent from the list.
  EXPECT_EQ(list.SetFileList(text), 4);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.chm", "B.chm", "D.chm"}));
  EXPECT_GE(list.Item("B.chm").LastUsed, before);  // an unreadable date counts as now
  EXPECT_GE(list.Item("D.chm").LastUsed, before);
}

// With no history yet, loading remembers the current project and writes the file. The second block
// appends a broken line and expects the one good entry plus a log of one skipped line.
TEST_F(RecentProjects, HistoryFileIsCreatedLoadedAndNeverWipedWhenUnreadable) {
  fs::create_directories(Dir("src"));
  {
    Project p;  // no history yet: the current project is remembered and the file created
    p.Options.LoadDirectory = Dir("src").string();
    p.Options.Project = "First.chm";
    p.ReadLocationBoxes();
    p.LoadRecentProjects();
    EXPECT_EQ(Names(p.RecentProjects), std::vector<std::string>{"First.chm"});
    ASSERT_TRUE(fs::exists(HistoryFilePath()));
  }
  const std::string history = test::ReadFile(HistoryFilePath()) + "broken line\r\n";
  test::WriteFile(HistoryFilePath(), history);
  {
    Project p;
    p.LoadRecentProjects();
    EXPECT_EQ(Names(p.RecentProjects), std::vector<std::string>{"First.chm"});
    EXPECT_NE(Log().find("Skipped 1 unreadable line(s)"), std::string::npos);
  }
  // A history file that exists but cannot be read (here: a folder) is left alone.
  fs::remove(HistoryFilePath());
  // A folder in place of the history file exists but cannot be read. Loading and RememberProject
  // must leave the folder and its contents in place and log that it was left.
  fs::create_directories(fs::path(HistoryFilePath()) / "keep");
  {
    Project p;
    p.Options.Project = "Other.chm";
    p.ReadLocationBoxes();
    p.LoadRecentProjects();
    p.RememberProject();
    EXPECT_TRUE(fs::is_directory(fs::path(HistoryFilePath()) / "keep"));
    EXPECT_NE(Log().find("could not be read; it is left as it is"), std::string::npos);
  }
}

// Runs once with an empty history file and once with none. In both cases, loading startup settings
// and the recent list must leave the saved project file byte for byte as it was, while still
// remembering the project.
TEST_F(RecentProjects, AnEmptyHistoryAtStartNeverRewritesTheProject) {
  SaveSourceProject("Sales.chm", [](ProjectOptions& o) { o.DB = true; });
  const fs::path projectFile = Dir("src") / "Sales.Tessary";
  const std::string before = test::ReadFile(projectFile);
  for (const bool emptyFile : {true, false}) {
    if (emptyFile)
      test::WriteFile(HistoryFilePath(), "");
    else
      fs::remove(HistoryFilePath());
    Project p;
    p.LoadStartupSettings();
    p.LoadRecentProjects();
    EXPECT_EQ(test::ReadFile(projectFile), before) << (emptyFile ? "empty" : "missing");
    EXPECT_EQ(p.RecentProjects.MostRecentName(), "Sales.chm") << "the project is remembered";
  }
}

// The limit comes from the user value when it is positive, otherwise from the machine value when
// that is positive, otherwise it is 11. For example, a user 0 falls back to the machine's 7, and a
// machine -3 falls back to 11. AnyUserAllowed follows the machine "ACL" value and is true only for
// 1 in these cases.
TEST_F(RecentProjects, StartupReadsTheLimitAclAndSettings) {
  const std::string key = kSettingsKey;
  struct Case {
    std::string userMax, machineMax, acl;
    int32_t expectedMax;
    bool anyUserAllowed;
  };
  const std::vector<Case> cases = {
      {"", "", "", 11, false},
      {"4", "7", "1", 4, true},
      {"0", "7", "0", 7, false},
      {"", "-3", "", 11, false},
  };
  for (const auto& c : cases) {
    // Clears what earlier cases wrote to the user and machine stores, so each case starts with
    // only its own values.
    fs::remove_all(Dir("user"));
    fs::remove_all(Dir("machine"));
    if (!c.userMax.empty())
      WriteRegistryValue(RegistryRoot::CurrentUser, key, "MaxFileListCount", c.userMax, RegistryType::Number);
    if (!c.machineMax.empty())
      WriteRegistryValue(RegistryRoot::LocalMachine, key, "MaxFileListCount", c.machineMax, RegistryType::Number);
    if (!c.acl.empty()) WriteRegistryValue(RegistryRoot::LocalMachine, key, "ACL", c.acl, RegistryType::Number);
    Project p;
    p.LoadStartupSettings();
    EXPECT_EQ(p.RecentProjects.MaxCount(), c.expectedMax) << c.userMax << "/" << c.machineMax;
    EXPECT_EQ(p.AnyUserAllowed, c.anyUserAllowed);
  }
}

// RecordProject runs on a Project that never loaded the history, yet the file afterwards holds
// Old.chm followed by New.chm. Recording must therefore read the existing file before writing it.
TEST_F(RecentProjects, RecordingWithoutLoadingFirstKeepsTheOtherEntries) {
  test::WriteFile(HistoryFilePath(), "Old.chm=" + FormatHistoryTime(kBase) + "=/p/Old.Tessary\r\n");
  Project p;
  p.Options.Project = "New.chm";
  p.ReadLocationBoxes();
  p.RecordProject();
  MRUFiles written;
  written.SetFileList(test::ReadFile(HistoryFilePath()));
  EXPECT_EQ(Names(written), (std::vector<std::string>{"Old.chm", "New.chm"}));
}

// LoadRecentProject returns an empty string on success and a message otherwise. The name is
// matched ignoring case, and the options come from the saved project file, as DB being set shows.
TEST_F(RecentProjects, LoadingARecentProjectOpensItsFile) {
  SaveSourceProject("Sales.chm", [](ProjectOptions& o) { o.DB = true; });

  Project p;
  p.LoadRecentProjects();
  EXPECT_EQ(p.RecentProjects.MostRecentName(), "Sales.chm");
  EXPECT_NE(p.LoadRecentProject("Unknown.chm"), "");
  ASSERT_EQ(p.LoadRecentProject("sales.chm"), "");
  EXPECT_TRUE(p.Options.DB);
  EXPECT_EQ(p.ProjectFilePath, (Dir("src") / "Sales.Tessary").string());
}

// While TESSARY_HOME is set, the older history path lies in the "program" folder; once it is
// unset, the path falls back to the executable's folder.
TEST_F(RecentProjects, HistoryIsKeptInTheUserDataFolder) {
  EXPECT_EQ(HistoryFilePath(), (Dir("data") / "tessary" / "History.ini").string());
  EXPECT_EQ(OlderHistoryFilePath(), (Dir("program") / "History.ini").string());
  test::ScopedEnvironment env;
  env.Unset("TESSARY_HOME");
  EXPECT_EQ(OlderHistoryFilePath(), (ExecutableFolder() / "History.ini").string());
}

// An earlier version's History.ini beside the program is read once: its entries move to the user's
// folder, and the file itself is left as it was.
TEST_F(RecentProjects, OlderHistoryIsCarriedOverOnce) {
  const std::string older = "Old.chm=" + FormatHistoryTime(kBase) +
                            "=/p/Old.Tessary\r\nMid.chm=" + FormatHistoryTime(kBase + kDay) + "=/p/Mid.Tessary\r\n";
  test::WriteFile(OlderHistoryFilePath(), older);
  {
    Project p;
    p.LoadRecentProjects();
    EXPECT_EQ(Names(p.RecentProjects), (std::vector<std::string>{"Old.chm", "Mid.chm"}));
  }
  // Reads back the user's history file, which must hold both carried entries with their times
  // unchanged.
  MRUFiles carried;
  carried.SetFileList(test::ReadFile(HistoryFilePath()));
  EXPECT_EQ(Names(carried), (std::vector<std::string>{"Old.chm", "Mid.chm"}));
  EXPECT_EQ(carried.Item("Mid.chm").LastUsed, kBase + kDay);
  EXPECT_EQ(test::ReadFile(OlderHistoryFilePath()), older);
  EXPECT_NE(Log().find("Recent projects carried over from [" + OlderHistoryFilePath() + "]"), std::string::npos);

  // Later changes to the older file are not read again.
  test::WriteFile(OlderHistoryFilePath(), older + "Late.chm=" + FormatHistoryTime(kBase) + "=/p/Late.Tessary\r\n");
  Project again;
  again.LoadRecentProjects();
  EXPECT_EQ(Names(again.RecentProjects), (std::vector<std::string>{"Old.chm", "Mid.chm"}));
}

TEST_F(RecentProjects, UnreadableOlderHistoryCountsAsNone) {
  // A folder at the older history path exists but cannot be read, so it counts as no history. The
  // current project is remembered in a new user file, and the folder is left in place with a log
  // line.
  fs::create_directories(fs::path(OlderHistoryFilePath()) / "keep");  // a folder where the file should be
  fs::create_directories(Dir("src"));
  Project p;
  p.Options.LoadDirectory = Dir("src").string();
  p.Options.Project = "First.chm";
  p.ReadLocationBoxes();
  p.LoadRecentProjects();
  EXPECT_EQ(Names(p.RecentProjects), std::vector<std::string>{"First.chm"});
  EXPECT_TRUE(fs::exists(HistoryFilePath()));
  EXPECT_TRUE(fs::is_directory(fs::path(OlderHistoryFilePath()) / "keep"));
  EXPECT_NE(Log().find("could not be read; it is left as it is"), std::string::npos);
}
