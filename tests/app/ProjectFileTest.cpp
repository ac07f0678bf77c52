/*
 * Tests how project files are saved and opened. The options, in OptionTable order, and the
 * selected file list are written as two records joined by delimiter tokens. Reading must accept
 * older single-byte delimiters, Windows-1252 text, backslashes, LF endings, a cut-off file, and
 * missing or unreadable values. Other tests cover how SaveProject names the file and records it in
 * the history, how relative locations resolve, what a RunRequest carries, and how a refused open
 * leaves the project unchanged. Helpers turn options and lists into strings so that whole states
 * compare at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppTestEnvironment.h"
#include "app/LintSettings.h"
#include "app/Project.h"
#include "app/RecentProjects.h"
#include "foundation/VbText.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

class ProjectFile : public test::AppTest {};

// Every option set away from its default, with texts that exercise the format.
void FillEveryOption(ProjectOptions& o) {
  o.SaveDirectory = "/out/Docs (Ünïcode) ñ";
  o.LoadDirectory = "/src/SQL Scripts (v2)/Ølberg";
  o.Extension = ".prc";
  o.Project = "Sales Ärger.chm";
  o.Launch = o.Override = o.Source = o.Colorize = true;
  o.Tabs = 3;
  o.SP = o.SQL = o.TSQ = o.SSQ = o.TXT = o.DB = o.QUERY = true;
  o.Recurse = o.Cleanup = o.ShowSource = o.CaseSensitive = true;
  o.AllFiles = true;
  o.ExternalList = true;
  o.ExternalFileList = "/lists/files (all).txt";
  o.ExtendedProperties = o.RAISEERROR = o.AnyUser = o.Modern = true;
}

std::vector<std::string> OptionTexts(const ProjectOptions& o) {
  std::vector<std::string> texts;
  // ProjectFileText gives each option as it is stored, so equal vectors mean every stored option
  // came back.
  for (const auto& field : OptionTable()) texts.push_back(std::string(field.Name) + "=" + ProjectFileText(o, field));
  return texts;
}

std::vector<std::string> Entries(const Attributes& list) {
  std::vector<std::string> out;
  // Key and Value are joined, so a comparison checks both halves of each entry.
  for (const auto& item : list) out.push_back(item->Key + "|" + item->Value);
  return out;
}

std::vector<std::string> Keys(const Attributes& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item->Key);
  return out;
}

// The file list a project file holds.
Attributes StoredFiles(const std::string& path) {
  Project p;
  // OpenProjectFile returns an empty string when the file opened without a problem.
  EXPECT_EQ(p.OpenProjectFile(path), "");
  return p.ProjectFiles;
}

// Replaces each delimiter token with the single byte at its index 1, the form that older files
// used.
std::string ToSingleByteDelimiters(std::string text) {
  for (const char* utf8 : {kOptionFieldToken, kOptionRecordToken, kFileFieldToken, kFileRecordToken})
    text = vb::Replace(text, utf8, std::string(1, utf8[1]));
  return text;
}

}  // namespace

TEST_F(ProjectFile, RoundTripsEveryOptionAndFileName) {
  Project saved;
  // AnyUserAllowed is set on both projects because without it, loading never changes AnyUser.
  // Names that differ only in case stay two entries.
  saved.AnyUserAllowed = true;
  FillEveryOption(saved.Options);
  // A name that is not UTF-8 is what the file system holds: it comes back as the same bytes.
  const std::vector<std::string> files = {"a.sql",         "sub dir/b (old).sql", "ünï/çödé.sql", "Deep/Er/C.SQL",
                                          "deep/er/c.sql", "latin1-\xE9t\xE9.sql"};
  for (const auto& f : files) saved.ProjectFiles.Add(f, f);
  saved.ProjectFilePath = (Dir("p") / "Sales Ärger.Tessary").string();
  // A save does not create missing folders (see AFailedSaveLeavesTheOldFileWhole), so the folder
  // is made first.
  fs::create_directories(Dir("p"));
  ASSERT_TRUE(saved.SaveProjectFile());

  Project loaded;
  loaded.AnyUserAllowed = true;
  loaded.ProjectFilePath = saved.ProjectFilePath;
  ASSERT_TRUE(loaded.LoadProjectFile());
  EXPECT_EQ(OptionTexts(loaded.Options), OptionTexts(saved.Options));
  EXPECT_EQ(Entries(loaded.ProjectFiles), Entries(saved.ProjectFiles));
  // Absolute folders come back unchanged as SourceFolder and OutputFolder.
  EXPECT_EQ(loaded.SourceFolder, saved.Options.LoadDirectory);
  EXPECT_EQ(loaded.OutputFolder, saved.Options.SaveDirectory);
  EXPECT_EQ(loaded.OutputFileName, "Sales Ärger.chm");
}

// A project of more files than a 16-bit count holds is saved and opened again whole.
TEST_F(ProjectFile, RoundTripsAProjectOfManyFiles) {
  Project saved;
  // 33000 is above 32767, the largest signed 16-bit count.
  for (int i = 0; i < 33000; ++i) {
    const std::string name = "procs/p" + std::to_string(i) + ".sql";
    saved.ProjectFiles.Add(name, name);
  }
  fs::create_directories(Dir("many"));
  saved.ProjectFilePath = (Dir("many") / "Many.Tessary").string();
  ASSERT_TRUE(saved.SaveProjectFile());
  Project loaded;
  loaded.ProjectFilePath = saved.ProjectFilePath;
  ASSERT_TRUE(loaded.LoadProjectFile());
  EXPECT_EQ(loaded.ProjectFiles.Count(), 33000);
}

TEST_F(ProjectFile, WritesTwoRecordsWithTheOptionsInTableOrder) {
  Project p;
  p.Options.LoadDirectory = "/src/";
  p.Options.AllFiles = false;
  p.ProjectFiles.Add("a.sql", "a.sql");
  p.ProjectFilePath = (Dir("") / "x.Tessary").string();
  ASSERT_TRUE(p.SaveProjectFile());
  const std::string text = test::ReadFile(p.ProjectFilePath);
  // Expected layout: "AppSettings=", then for each option its name, the field token, its value and
  // the record token; CR LF; "ProjectFiles=", then for each file its key, the field token, its
  // value and the record token; CR LF.
  std::string expected = "AppSettings=";
  for (const auto& field : OptionTable())
    expected += std::string(field.Name) + kOptionFieldToken + ProjectFileText(p.Options, field) + kOptionRecordToken;
  expected += std::string("\r\nProjectFiles=a.sql") + kFileFieldToken + "a.sql" + kFileRecordToken + "\r\n";
  EXPECT_EQ(text, expected);
  // A false boolean is stored as the word False, and LoadDirectory keeps the trailing slash as
  // typed.
  EXPECT_NE(text.find(std::string("AllFiles") + kOptionFieldToken + "False" + kOptionRecordToken), std::string::npos);
  EXPECT_NE(text.find(std::string("LoadDirectory") + kOptionFieldToken + "/src/" + kOptionRecordToken),
            std::string::npos);
}

TEST_F(ProjectFile, ReadsAFileWrittenWithSingleByteDelimitersAndBackslashes) {
  Project saved;
  FillEveryOption(saved.Options);
  saved.Options.ExternalList = false;
  saved.Options.LoadDirectory = "/src/Caf\xC3\xA9";  // é, which Windows-1252 writes as one byte
  saved.ProjectFiles.Add("SUB\\C.SQL", "SUB\\C.SQL");
  const std::string utf8 = ProjectFileContent(saved.Options, saved.ProjectFiles);
  // Besides the single-byte delimiters, the é is rewritten as its one Windows-1252 byte, so the
  // loader must turn it back into UTF-8.
  const std::string windows = vb::Replace(ToSingleByteDelimiters(utf8), "\xC3\xA9", "\xE9");
  ASSERT_EQ(windows.find('\xC2'), std::string::npos);
  test::WriteFile(Dir("old.Tessary"), windows);

  Project loaded;
  loaded.ProjectFilePath = Dir("old.Tessary").string();
  ASSERT_TRUE(loaded.LoadProjectFile());
  EXPECT_EQ(loaded.Options.LoadDirectory, "/src/Caf\xC3\xA9");
  EXPECT_EQ(loaded.Options.Tabs, 3);
  EXPECT_TRUE(loaded.Options.Recurse);
  // The backslash in a stored name comes back as a forward slash.
  EXPECT_EQ(Entries(loaded.ProjectFiles), std::vector<std::string>{"SUB/C.SQL|SUB/C.SQL"});
}

TEST_F(ProjectFile, MissingAndUnreadableValuesTakeTheirFallbacks) {
  struct Case {
    std::string settings;  // records name=value, joined with the project file's tokens below
    bool anyUserAllowed;
    bool launch, raiseError, extendedProperties, modern, allFiles, externalList, anyUser;
    int32_t tabs;
    std::string externalFileList;
  };
  // Before loading every box is ticked, tabs is 2 and the list path is set.
  const std::vector<Case> cases = {
      // An older file with only the folders: kept, unticked or ticked as each option says.
      {"LoadDirectory=/s", true, true, false, false, false, false, false, true, 2, ""},
      // Unreadable numbers keep the box; unreadable True/False gives False.
      {"Launch=yes|Tabs=9|AllFiles=maybe|ExternalList=|Modern=", true, true, false, false, false, false, false, true, 2,
       ""},
      {"Launch=0|Tabs=5|AllFiles=True|ExternalList=true|ExternalFileList=/l.txt|RAISEERROR=1|AnyUser=0|Modern=1", true,
       false, true, false, true, true, true, false, 5, "/l.txt"},
      // Without "ACL" the any-user box never changes.
      {"AnyUser=0", false, true, false, false, false, false, false, true, 2, ""},
      {"AnyUser=1", false, true, false, false, false, false, false, false, 2, ""},
  };
  // Missing records: Launch and Tabs keep their values, while RAISEERROR, ExtendedProperties,
  // Modern, AllFiles and ExternalList are unticked and ExternalFileList is emptied. Tabs=9 is
  // refused so 2 stays, and Tabs=5 is taken. The values 0/1, True and true are all read.
  for (const auto& c : cases) {
    std::string settings;
    // Turns the readable "name=value|name=value" form into the file's tokens.
    for (const auto& record : vb::Split(c.settings, "|")) {
      const auto eq = record.find('=');
      settings += record.substr(0, eq) + kOptionFieldToken + record.substr(eq + 1) + kOptionRecordToken;
    }
    test::WriteFile(Dir("f.Tessary"), "AppSettings=" + settings + "\r\nProjectFiles=\r\n");
    Project p;
    p.AnyUserAllowed = c.anyUserAllowed;
    auto& o = p.Options;
    o.Launch = o.RAISEERROR = o.ExtendedProperties = o.Modern = o.AllFiles = o.ExternalList = true;
    // When AnyUserAllowed is false, AnyUser starts opposite to what the file says (true before
    // AnyUser=0, false before AnyUser=1), so an unchanged value proves the record was ignored.
    o.AnyUser = c.anyUserAllowed || c.settings == "AnyUser=0";
    o.Tabs = 2;
    o.ExternalFileList = "/before.txt";
    p.ProjectFilePath = Dir("f.Tessary").string();
    ASSERT_TRUE(p.LoadProjectFile()) << c.settings;
    EXPECT_EQ(o.Launch, c.launch) << c.settings;
    EXPECT_EQ(o.RAISEERROR, c.raiseError) << c.settings;
    EXPECT_EQ(o.ExtendedProperties, c.extendedProperties) << c.settings;
    EXPECT_EQ(o.Modern, c.modern) << c.settings;
    EXPECT_EQ(o.AllFiles, c.allFiles) << c.settings;
    EXPECT_EQ(o.ExternalList, c.externalList) << c.settings;
    EXPECT_EQ(o.AnyUser, c.anyUser) << c.settings;
    EXPECT_EQ(o.Tabs, c.tabs) << c.settings;
    EXPECT_EQ(o.ExternalFileList, c.externalFileList) << c.settings;
  }
}

TEST_F(ProjectFile, BrokenFilesNeverChangeTheProjectOrCrash) {
  Project good;
  FillEveryOption(good.Options);
  good.ProjectFiles.Add("a.sql", "a.sql");
  const std::string content = ProjectFileContent(good.Options, good.ProjectFiles);
  std::string binary;
  // A block of arbitrary bytes that must be refused as not a project file.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  struct Case {
    std::string name;
    std::optional<std::string> content;  // nothing: the file does not exist
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, "could not be opened"},
      {"empty", std::string(), "is not a Tessary project file"},
      {"binary", binary, "is not a Tessary project file"},
      {"other text", std::string("[Settings]\r\nLaunch=1\r\n"), "is not a Tessary project file"},
  };
  for (const auto& c : cases) {
    const fs::path path = Dir(c.name + ".Tessary");
    if (c.content) test::WriteFile(path, *c.content);
    Project p;
    p.Options.LoadDirectory = "/mine";
    p.Options.Launch = true;
    p.Options.RAISEERROR = true;
    p.ProjectFilePath = path.string();
    // Every failure returns false and keeps the options that were set before the load.
    EXPECT_FALSE(p.LoadProjectFile()) << c.name;
    EXPECT_EQ(p.Options.LoadDirectory, "/mine") << c.name;
    EXPECT_TRUE(p.Options.Launch && p.Options.RAISEERROR) << c.name;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.name;
  }
}

TEST_F(ProjectFile, ATruncatedFileGivesWhatItHolds) {
  Project good;
  FillEveryOption(good.Options);
  good.ProjectFiles.Add("a.sql", "a.sql");
  const std::string content = ProjectFileContent(good.Options, good.ProjectFiles);
  // cut + 4 ends the file inside the name Recurse, so the options before it load and the later
  // ones do not.
  const auto cut = content.find("Recurse");  // the file ends in the middle of the options
  test::WriteFile(Dir("t.Tessary"), content.substr(0, cut + 4));
  Project p;
  p.ProjectFilePath = Dir("t.Tessary").string();
  ASSERT_TRUE(p.LoadProjectFile());
  EXPECT_EQ(p.Options.LoadDirectory, good.Options.LoadDirectory);
  EXPECT_TRUE(p.Options.QUERY);
  EXPECT_FALSE(p.Options.Recurse);     // cut off: left as it was
  EXPECT_FALSE(p.Options.RAISEERROR);  // cut off: unticked
  // The load still succeeds, with an empty file list because the file record was never reached.
  EXPECT_EQ(p.ProjectFiles.Count(), 0);
}

TEST_F(ProjectFile, LineFeedEndingsStillSplitTheRecords) {
  Project good;
  good.Options.SQL = true;
  good.ProjectFiles.Add("a.sql", "a.sql");
  // Every CR LF becomes LF.
  test::WriteFile(Dir("lf.Tessary"), vb::Replace(ProjectFileContent(good.Options, good.ProjectFiles), "\r\n", "\n"));
  Project p;
  p.ProjectFilePath = Dir("lf.Tessary").string();
  ASSERT_TRUE(p.LoadProjectFile());
  EXPECT_TRUE(p.Options.SQL);
  EXPECT_EQ(Entries(p.ProjectFiles), std::vector<std::string>{"a.sql|a.sql"});
}

TEST_F(ProjectFile, AFailedSaveLeavesTheOldFileWhole) {
  Project p;
  p.Options.SQL = true;
  // The path is an existing folder: the new file cannot take its place.
  fs::create_directories(Dir("taken.Tessary") / "inside");
  p.ProjectFilePath = Dir("taken.Tessary").string();
  EXPECT_FALSE(p.SaveProjectFile());
  EXPECT_TRUE(fs::is_directory(Dir("taken.Tessary") / "inside"));
  // A folder that does not exist: nothing is written, no temporary file is left.
  p.ProjectFilePath = (Dir("nowhere") / "x.Tessary").string();
  EXPECT_FALSE(p.SaveProjectFile());
  EXPECT_FALSE(fs::exists(Dir("nowhere")));
  // No leftover file with ".tmp" in its name may be in the test's temporary folder.
  for (const auto& e : fs::directory_iterator(temp_.Path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(ProjectFile, LongTextsAreCutTo255CharactersAndDelimitersAreKeptOut) {
  Project p;
  // 301 characters, of which the saved file keeps the first 255.
  p.Options.SaveDirectory = "/" + std::string(300, 'x');
  // A name the save refuses: it is logged and left out, while good.sql is kept.
  p.ProjectFiles.Add("bad\xC2\xB7name.sql", "bad\xC2\xB7name.sql");
  p.ProjectFiles.Add("good.sql", "good.sql");
  p.ProjectFilePath = Dir("cut.Tessary").string();
  ASSERT_TRUE(p.SaveProjectFile());
  Project q;
  q.ProjectFilePath = p.ProjectFilePath;
  ASSERT_TRUE(q.LoadProjectFile());
  EXPECT_EQ(q.Options.SaveDirectory, p.Options.SaveDirectory.substr(0, 255));
  EXPECT_EQ(Entries(q.ProjectFiles), std::vector<std::string>{"good.sql|good.sql"});
  EXPECT_NE(Log().find("cannot be stored in a project file"), std::string::npos);
}

TEST_F(ProjectFile, SaveProjectNamesTheFileAfterTheOutputAndRemembersIt) {
  struct Case {
    std::string outputName, expectedFile;
  };
  // The project file takes the output name up to its first dot, or the whole name when it has no
  // dot or starts with one, plus .Tessary, and is placed in the source folder.
  const std::vector<Case> cases = {{"Sales.chm", "Sales.Tessary"},
                                   {"Help.en.chm", "Help.Tessary"},
                                   {"Plain", "Plain.Tessary"},
                                   {".chm", ".chm.Tessary"}};
  fs::create_directories(Dir("src"));
  Project p;
  for (const auto& c : cases) {
    p.Options.LoadDirectory = Dir("src").string() + "/";
    p.Options.Project = c.outputName;
    p.ReadLocationBoxes();
    p.SaveProject();
    EXPECT_EQ(p.ProjectFilePath, (Dir("src") / c.expectedFile).string());
    EXPECT_TRUE(fs::exists(p.ProjectFilePath)) << c.outputName;
    // The recent-projects entry is keyed by the output name.
    EXPECT_EQ(p.RecentProjects.Item(c.outputName).ProjectFile, p.ProjectFilePath);
  }
  // The history file holds "output=projectfile" lines ending in CR LF.
  const std::string history = test::ReadFile(HistoryFilePath());
  EXPECT_NE(history.find("Sales.chm="), std::string::npos);
  EXPECT_NE(history.find("=" + (Dir("src") / "Sales.Tessary").string() + "\r\n"), std::string::npos);

  Project remembered;
  remembered.Options.LoadDirectory = Dir("src").string();
  remembered.Options.Project = "Orders.chm";
  remembered.ReadLocationBoxes();
  // RememberProject adds a history entry without writing a project file.
  remembered.RememberProject();
  EXPECT_FALSE(fs::exists(Dir("src") / "Orders.Tessary"));
  EXPECT_NE(test::ReadFile(HistoryFilePath()).find("Orders.chm="), std::string::npos);
}

TEST_F(ProjectFile, CustomExtensionIsStoredWithItsDot) {
  ProjectOptions o;
  // The box shows the extension without its dot. An empty box stores ".", and a typed dot is not
  // doubled.
  o.SetCustomExtensionBox("prc");
  EXPECT_EQ(o.Extension, ".prc");
  EXPECT_EQ(o.CustomExtensionBox(), "prc");
  o.SetCustomExtensionBox("");
  EXPECT_EQ(o.Extension, ".");
  EXPECT_EQ(o.CustomExtensionBox(), "");
  o.SetCustomExtensionBox(".sqlx");
  EXPECT_EQ(o.Extension, ".sqlx");
}

TEST_F(ProjectFile, RelativeLocationsAreTakenFromTheProjectFilesFolder) {
  Project saved;
  // These are resolved against the project file's folder on load: "." gives proj, and "../out"
  // gives the normalised sibling folder out.
  saved.Options.LoadDirectory = ".";
  saved.Options.SaveDirectory = "../out";
  saved.Options.ExternalFileList = "lists/files.txt";
  saved.Options.ExternalList = true;
  fs::create_directories(Dir("proj"));
  saved.ProjectFilePath = (Dir("proj") / "x.Tessary").string();
  ASSERT_TRUE(saved.SaveProjectFile());
  Project p;
  p.ProjectFilePath = saved.ProjectFilePath;
  ASSERT_TRUE(p.LoadProjectFile());
  EXPECT_EQ(p.SourceFolder, Dir("proj").string());
  EXPECT_EQ(p.OutputFolder, Dir("out").string());
  EXPECT_EQ(p.Options.ExternalFileList, (Dir("proj") / "lists" / "files.txt").string());
}

TEST_F(ProjectFile, RunRequestCarriesTheListInUseAndTheOptions) {
  Project p;
  p.Options.LoadDirectory = "/src/";
  p.Options.SaveDirectory = "/out";
  p.Options.Project = "Sales";
  p.Options.Tabs = 3;
  p.Options.Colorize = p.Options.Cleanup = p.Options.RAISEERROR = true;
  p.ReadLocationBoxes();
  p.ProjectFiles.Add("b.sql", "b.sql");
  p.ProjectFiles.Add("sub/a.sql", "sub/a.sql");
  RunRequest r = p.MakeRunRequest();
  // The trailing slash of the source folder is dropped.
  EXPECT_EQ(r.SourceDirectory, "/src");
  EXPECT_EQ(r.OutputDirectory, "/out");
  EXPECT_EQ(r.OutputFileName, "Sales");
  EXPECT_EQ(r.Files, (std::vector<std::string>{"b.sql", "sub/a.sql"}));
  EXPECT_FALSE(r.UseExternalList);
  EXPECT_EQ(r.Options.TabSize, 3);
  EXPECT_TRUE(r.Options.ColorizeSource && r.Options.IncludeRaiseErrors && r.Cleanup);
  // Modern was not ticked here, and the request asks for classic output.
  EXPECT_TRUE(r.Options.ClassicOutput);

  // After the run the processed files become the selection; an external-list run keeps it.
  p.RecordProcessedFiles({"sub/a.sql"});
  EXPECT_EQ(Entries(p.ProjectFiles), std::vector<std::string>{"sub/a.sql|sub/a.sql"});
  // With ExternalList set, processed files leave ProjectFiles alone and the request sends no file
  // names.
  p.Options.ExternalList = true;
  p.RecordProcessedFiles({"/x/other.sql"});
  EXPECT_EQ(Entries(p.ProjectFiles), std::vector<std::string>{"sub/a.sql|sub/a.sql"});
  EXPECT_TRUE(p.MakeRunRequest().UseExternalList);
  EXPECT_TRUE(p.MakeRunRequest().Files.empty());
}

TEST_F(ProjectFile, TheExampleProjectTakesEverySqlFileOfItsFolder) {
  // Loads the example project kept in the source tree, so the test checks that the file still
  // loads and matches every .sql file in its folder.
  const fs::path examples = fs::path(TESSARY_SOURCE_DIR) / "examples";
  Project p;
  p.ProjectFilePath = (examples / "Example.Tessary").string();
  ASSERT_TRUE(p.LoadProjectFile());
  EXPECT_EQ(p.SourceFolder, examples.lexically_normal().string());
  EXPECT_EQ(p.OutputFolder, (fs::path(TESSARY_SOURCE_DIR) / "build" / "examples").lexically_normal().string());
  EXPECT_EQ(p.OutputFileName, "Example.chm");
  EXPECT_TRUE(p.Options.SQL && p.Options.AllFiles && p.Options.Modern);
  p.CollectFiles();
  std::vector<std::string> sqlFiles;
  for (const auto& e : fs::directory_iterator(examples))
    if (e.path().extension() == ".sql") sqlFiles.push_back(e.path().filename().string());
  // Sorted by byte value, the order the run list is expected to have.
  std::sort(sqlFiles.begin(), sqlFiles.end());
  EXPECT_FALSE(sqlFiles.empty());
  EXPECT_EQ(Keys(p.RunFiles()), sqlFiles);
}

TEST_F(ProjectFile, OpensAProjectOfAnOlderVersion) {
  // Single-byte delimiters, Windows-1252 text, backslashes, and no RAISEERROR, Modern, AnyUser
  // or ExtendedProperties records.
  Project p;
  p.AnyUserAllowed = true;
  p.Options.Modern = p.Options.RAISEERROR = p.Options.ExtendedProperties = true;
  p.ProjectFilePath = std::string(TESSARY_FIXTURES_DIR) + "/app/OlderVersion.Tessary";
  ASSERT_TRUE(p.LoadProjectFile());
  EXPECT_EQ(p.OutputFolder, "/srv/help/Caf\xC3\xA9");
  EXPECT_EQ(p.SourceFolder, "/srv/sql");
  EXPECT_EQ(p.Options.CustomExtensionBox(), "prc");
  EXPECT_TRUE(p.Options.Launch && p.Options.SQL && p.Options.Recurse);
  EXPECT_EQ(p.Options.Tabs, 3);
  // Records missing from the older file untick these options, though they were ticked before
  // loading.
  EXPECT_FALSE(p.Options.Modern || p.Options.RAISEERROR || p.Options.ExtendedProperties);
  EXPECT_TRUE(p.Options.AnyUser);
  EXPECT_EQ(Keys(p.ProjectFiles), (std::vector<std::string>{"Orders/GetOrder.sql", "Sales/Year End (2004).PRC"}));
}

TEST_F(ProjectFile, ASaveNeverReplacesAFileListItDidNotLoad) {
  // The project as the wizard saved it: options and two selected files.
  fs::create_directories(Dir("src"));
  Project saved;
  saved.Options.LoadDirectory = Dir("src").string();
  saved.Options.Project = "Sales.chm";
  saved.ReadLocationBoxes();
  // RecordProcessedFiles makes a.sql and b.sql the selection that SaveProject stores.
  saved.RecordProcessedFiles({"a.sql", "b.sql"});
  saved.SaveProject();
  const std::string path = saved.ProjectFilePath;
  ASSERT_EQ(Keys(StoredFiles(path)), (std::vector<std::string>{"a.sql", "b.sql"}));

  // Started again from the settings alone, the file list was never loaded: a save keeps the stored one.
  Project fromSettings;
  // No file list is loaded here, so the following save must write the changed Launch option to the
  // same path and keep the stored list.
  fromSettings.LoadStartupSettings();
  fromSettings.Options.Launch = true;
  fromSettings.ReadLocationBoxes();
  fromSettings.SaveProject();
  EXPECT_EQ(fromSettings.ProjectFilePath, path);
  EXPECT_EQ(Keys(StoredFiles(path)), (std::vector<std::string>{"a.sql", "b.sql"}));
  Project reread;
  ASSERT_EQ(reread.OpenProjectFile(path), "");
  EXPECT_TRUE(reread.Options.Launch) << "the options are saved";

  // Files the user chose replace the list.
  fromSettings.RecordProcessedFiles({"c.sql"});
  fromSettings.SaveProject();
  EXPECT_EQ(Keys(StoredFiles(path)), std::vector<std::string>{"c.sql"});
}

TEST_F(ProjectFile, AFileThatCannotBeOpenedChangesNothingAndSaysWhy) {
  test::WriteFile(Dir("other.txt"), "[Settings]\r\n");
  // A project file received from someone else, whose output name would write outside the output
  // folder or add lines of its own to the help project file.
  const auto withOutputName = [&](const std::string& file, const std::string& name) {
    Project saved;
    saved.ProjectFilePath = Dir(file).string();
    saved.Options.Project = "Marker.chm";
    EXPECT_TRUE(saved.SaveProjectFile());
    const std::string text = test::ReadFile(Dir(file));
    const size_t at = text.find("Marker.chm");
    EXPECT_NE(at, std::string::npos);
    test::WriteFile(Dir(file), text.substr(0, at) + name + text.substr(at + 10));
    return Dir(file).string();
  };
  struct Case {
    std::string name, path, reason;
  };
  const std::vector<Case> cases = {
      {"missing", Dir("gone.Tessary").string(), "cannot be opened: it does not exist."},
      {"folder", Dir("").string(), "cannot be opened: it is not a file."},
      {"foreign", Dir("other.txt").string(), "is not a Tessary project file."},
      {"absolute output name", withOutputName("abs.Tessary", "/home/me/notes.txt"),
       "names an output file that cannot be used: a file name is expected, not a path."},
      {"output name going up", withOutputName("up.Tessary", "..x.chm"), "may not hold \"..\""},
      {"output name with a control character", withOutputName("tab.Tessary", "a\tb.chm"),
       "may not hold a line break or another control character"},
  };
  // Every refused open returns a reason and leaves ProjectFilePath and the file list as they were.
  for (const auto& c : cases) {
    Project p;
    p.ProjectFilePath = "/before.Tessary";
    p.ProjectFiles.Add("kept.sql", "kept.sql");
    const std::string problem = p.OpenProjectFile(c.path);
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
    EXPECT_EQ(p.ProjectFilePath, "/before.Tessary") << c.name;
    EXPECT_EQ(Keys(p.ProjectFiles), std::vector<std::string>{"kept.sql"}) << c.name;
  }
}

TEST(ProjectFileLint, SavingKeepsTheLintSection) {
  test::TempDir dir;
  const std::string path = (dir / "p.Tessary").string();
  Project project;
  project.ProjectFilePath = path;
  ASSERT_TRUE(project.SaveProjectFile());
  const std::string section = "[lint]\r\ndisable = undocumented-result-set\r\nfail-under = 80\r\n";
  // The section is appended after the saved records, behind an extra line break.
  test::WriteFile(path, test::ReadFile(path) + "\r\n" + section);
  Project reopened;
  ASSERT_EQ(reopened.OpenProjectFile(path), "");
  reopened.Options.Recurse = true;
  ASSERT_TRUE(reopened.SaveProjectFile());
  // The resave must keep the same section text, and the next open must still see the changed
  // Recurse option.
  EXPECT_EQ(LintSectionOf(test::ReadFile(path)), section);
  Project again;
  ASSERT_EQ(again.OpenProjectFile(path), "");
  EXPECT_TRUE(again.Options.Recurse);
}
