/*
 * Tests how a project picks its input files: the extension mask, the tree of matching files with
 * tick boxes and selection captions, how the run list is collected, how an external list file is
 * read, and the message shown when nothing matches. Each test creates files under a temporary
 * source folder with MakeSource. It then sets the options of a Project or a bare FileSelection and
 * calls BuildFileTree, UserTick, CollectFiles or the list readers. The Dump, Find and Keys helpers
 * turn the tree and the file lists into text and vectors, so one comparison checks a whole
 * expected state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestEnvironment.h"
#include "app/Project.h"
#include "foundation/VbText.h"

using namespace tessary;
namespace fs = std::filesystem;

namespace {

class FileSelectionTest : public test::AppTest {
 protected:
  // Creates the files (paths relative to the source folder) and returns the source folder.
  std::string MakeSource(const std::vector<std::string>& files) {
    for (const auto& f : files) test::WriteFile(Dir("src") / f, "select 1\r\n");
    // Created after the loop so that the source folder exists even when no files are given.
    fs::create_directories(Dir("src"));
    return Dir("src").string();
  }
};

// The tree as indented lines "text [x]" for folders and files.
std::string Dump(const FileNode* node, int depth = 0) {
  // A null root dumps as the empty string. Two spaces of indent are added per level, and a
  // folder's Text carries its selection caption, so a dump also checks the counts.
  if (!node) return "";
  std::string out = std::string(depth * 2, ' ') + node->Text + (node->Ticked ? " [x]" : " [ ]") + "\n";
  for (const auto& child : node->Children) out += Dump(child.get(), depth + 1);
  return out;
}

// Depth-first search on Tag, the path relative to the source folder (the root's Tag is the folder
// itself). The first match wins, and null means no node has that tag.
FileNode* Find(FileNode* node, const std::string& tag) {
  if (!node) return nullptr;
  if (node->Tag == tag) return node;
  for (auto& child : node->Children)
    if (auto* found = Find(child.get(), tag)) return found;
  return nullptr;
}

// Keeps the list's order, so a comparison also checks the order in which entries were added.
std::vector<std::string> Keys(const Attributes& list) {
  std::vector<std::string> out;
  for (const auto& item : list) out.push_back(item->Key);
  return out;
}

}  // namespace

// The cases show that "." adds no custom extension. The custom extension matches in any case
// (".PRC" takes x.prc), only a name's last extension counts (a.sql.bak and a.prc.bak are refused),
// and an empty Extension matches nothing.
TEST_F(FileSelectionTest, MaskMatchesTickedTypesAndTheCustomExtension) {
  struct Case {
    std::string types;  // letters: s=SQL p=SP t=TXT q=QUERY
    std::string extension;
    std::string name;
    bool included;
  };
  const std::vector<Case> cases = {
      {"s", ".", "a.sql", true},      {"s", ".", "a.txt", false},  {"", ".prc", "x.prc", true},
      {"", ".PRC", "x.prc", true},    {"", ".", "a.sql", false},   {"t", ".", "notes.txt", true},
      {"p", ".", "a.sp", true},       {"q", ".", "a.query", true}, {"s", ".prc", "a.prc.bak", false},
      {"s", ".", "a.sql.bak", false}, {"", "", "a.sql", false},
  };
  // Each case gets fresh options and an empty file list, so only the mask decides.
  for (const auto& c : cases) {
    ProjectOptions o;
    o.SQL = c.types.find('s') != std::string::npos;
    o.SP = c.types.find('p') != std::string::npos;
    o.TXT = c.types.find('t') != std::string::npos;
    o.QUERY = c.types.find('q') != std::string::npos;
    o.Extension = c.extension;
    Attributes files;
    FileSelection selection(o, files);
    EXPECT_EQ(selection.IsIncludedFile(c.name), c.included) << c.types << " " << c.extension << " " << c.name;
  }
}

TEST_F(FileSelectionTest, TreeShowsMatchingFilesWithCaptionsAndPrunesEmptyFolders) {
  // Folders come before files at each level. A folder whose subtree holds no matching file (empty,
  // deep/nothing) is left out. A count of one reads "file", and the trailing slash passed to
  // BuildFileTree does not show in the root's text.
  const std::string src = MakeSource({"a.sql", "b.txt", "sub/c.sql", "empty/x.txt", "deep/er/still/d.sql",
                                      "deep/nothing/y.doc", "one/e.sql", "one/f.sql"});
  struct Case {
    bool recurse;
    std::string tree;
  };
  const std::vector<Case> cases = {
      {true, src + " ( 0 of 5 files selected ) [ ]\n"
                   "  deep ( 0 of 1 file selected ) [ ]\n"
                   "    er ( 0 of 1 file selected ) [ ]\n"
                   "      still ( 0 of 1 file selected ) [ ]\n"
                   "        d.sql [ ]\n"
                   "  one ( 0 of 2 files selected ) [ ]\n"
                   "    e.sql [ ]\n"
                   "    f.sql [ ]\n"
                   "  sub ( 0 of 1 file selected ) [ ]\n"
                   "    c.sql [ ]\n"
                   "  a.sql [ ]\n"},
      {false, src + " ( 0 of 1 file selected ) [ ]\n"
                    "  a.sql [ ]\n"},
  };
  for (const auto& c : cases) {
    Project p;
    p.Options.SQL = true;
    p.Options.Recurse = c.recurse;
    ASSERT_TRUE(p.Selection.BuildFileTree(src + "/"));
    EXPECT_EQ(Dump(p.Selection.Root()), c.tree);
  }
  // With only QUERY ticked no file matches anywhere: the build still returns true but leaves no
  // root.
  Project none;
  none.Options.QUERY = true;
  none.Options.Recurse = true;
  ASSERT_TRUE(none.Selection.BuildFileTree(src));
  EXPECT_EQ(none.Selection.Root(), nullptr);
}

TEST_F(FileSelectionTest, KeysTagsAndKindsOfNodes) {
  // Folder keys are "@" plus the full path and file keys are "$" plus the full path. Tags are
  // relative to the source folder. GetIconKey gives "Key: " plus the extension, with nothing after
  // it for a name that has none.
  const std::string src = MakeSource({"sub/c.sql"});
  Project p;
  p.Options.SQL = p.Options.Recurse = true;
  ASSERT_TRUE(p.Selection.BuildFileTree(src));
  const FileNode* root = p.Selection.Root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Kind, FileNodeKind::RootFolder);
  EXPECT_EQ(root->Key, "@" + src);
  EXPECT_EQ(root->Tag, src);
  const FileNode* sub = root->Children.at(0).get();
  EXPECT_EQ(sub->Kind, FileNodeKind::SubFolder);
  EXPECT_EQ(sub->Key, "@" + src + "/sub");
  EXPECT_EQ(sub->Tag, "sub");
  const FileNode* file = sub->Children.at(0).get();
  EXPECT_EQ(file->Kind, FileNodeKind::File);
  EXPECT_EQ(file->Key, "$" + src + "/sub/c.sql");
  EXPECT_EQ(file->Tag, "sub/c.sql");
  EXPECT_EQ(file->Text, "c.sql");
  EXPECT_EQ(FileSelection::GetIconKey(file->FullPath()), "Key: .sql");
  EXPECT_EQ(FileSelection::GetIconKey("/x/README"), "Key: ");
}

TEST_F(FileSelectionTest, TickingPropagatesDownAndUpAndEmptiesTheList) {
  const std::string src = MakeSource({"a.sql", "sub/c.sql", "sub/d.sql"});
  Project p;
  p.Options.SQL = p.Options.Recurse = true;
  // An entry that matches no file, added before the build to show that ticking the root clears the
  // project list.
  p.ProjectFiles.Add("zzz.sql", "zzz.sql");
  ASSERT_TRUE(p.Selection.BuildFileTree(src));
  FileNode* root = p.Selection.Root();

  // Ticking the root ticks every folder and file below it.
  p.Selection.UserTick(root, true);
  EXPECT_EQ(p.ProjectFiles.Count(), 0);
  EXPECT_EQ(Dump(root), src +
                            " ( 3 of 3 files selected ) [x]\n"
                            "  sub ( 2 of 2 files selected ) [x]\n"
                            "    c.sql [x]\n"
                            "    d.sql [x]\n"
                            "  a.sql [x]\n");

  // Unticking one file unticks each folder above it, since a folder shows [x] only when all of its
  // files are ticked. The captions drop to 1 of 2 and 2 of 3.
  p.Selection.UserTick(Find(root, "sub/d.sql"), false);
  EXPECT_EQ(Dump(root), src +
                            " ( 2 of 3 files selected ) [ ]\n"
                            "  sub ( 1 of 2 files selected ) [ ]\n"
                            "    c.sql [x]\n"
                            "    d.sql [ ]\n"
                            "  a.sql [x]\n");
  int32_t total = 0;
  EXPECT_EQ(p.Selection.CountFiles(Find(root, "sub"), total, true), 2);  // sub and its following sibling a.sql
  // total counts every file of those nodes: 2 in sub plus a.sql gives 3.
  EXPECT_EQ(total, 3);
  EXPECT_EQ(p.Selection.TickedFileCount(), 2);
  // Five nodes: the root, sub, c.sql, d.sql and a.sql.
  EXPECT_EQ(p.Selection.NodeCount(), 5);

  // Ticking the last unticked file ticks its ancestors again, up to the root.
  p.Selection.UserTick(Find(root, "sub/d.sql"), true);
  EXPECT_TRUE(root->Ticked);
  // Tags are collected in tree order, so sub's files come before a.sql.
  p.Selection.CollectTickedFiles(root);
  EXPECT_EQ(Keys(p.ProjectFiles), (std::vector<std::string>{"sub/c.sql", "sub/d.sql", "a.sql"}));
}

TEST_F(FileSelectionTest, ProjectListTicksFilesWhateverTheCase) {
  // Project entries match tree files whatever the case (SUB/C.SQL ticks sub/c.sql), while sorting
  // goes by byte value, so C2.sql is listed before c.sql.
  const std::string src = MakeSource({"sub/c.sql", "sub/C2.sql", "a.sql"});
  Project p;
  p.Options.SQL = p.Options.Recurse = true;
  p.ProjectFiles.Add("SUB/C.SQL", "SUB/C.SQL");
  p.ProjectFiles.Add("sub/C2.sql", "sub/C2.sql");
  ASSERT_TRUE(p.Selection.BuildFileTree(src));
  FileNode* root = p.Selection.Root();
  EXPECT_EQ(Dump(root), src +
                            " ( 2 of 3 files selected ) [ ]\n"
                            "  sub ( 2 of 2 files selected ) [x]\n"
                            "    C2.sql [x]\n"
                            "    c.sql [x]\n"
                            "  a.sql [ ]\n");
}

TEST_F(FileSelectionTest, CollectFilesTakesEveryMatchingFileWithAllFiles) {
  // With AllFiles the run list takes every matching file in tree order, subfolder files first, and
  // the uppercase A.SQL sorts before a.sql.
  const std::string src = MakeSource({"a.sql", "A.SQL", "sub/c.sql", "b.txt"});
  Project p;
  p.Options.LoadDirectory = src;
  p.Options.SQL = p.Options.Recurse = p.Options.AllFiles = true;
  p.CollectFiles();
  // Files that differ only in case are two files here.
  EXPECT_EQ(Keys(p.RunFiles()), (std::vector<std::string>{"sub/c.sql", "A.SQL", "a.sql"}));

  Project chosen;  // select-specific mode without a tree keeps the project's own list
  chosen.Options.LoadDirectory = src;
  chosen.Options.SQL = true;
  chosen.ProjectFiles.Add("a.sql", "a.sql");
  chosen.CollectFiles();
  EXPECT_EQ(Keys(chosen.RunFiles()), std::vector<std::string>{"a.sql"});
}

// A missing folder fails the build, leaves no root and logs the path. An empty path fails as well.
TEST_F(FileSelectionTest, MissingSourceFolderIsLoggedAndGivesNoTree) {
  Project p;
  p.Options.SQL = true;
  EXPECT_FALSE(p.Selection.BuildFileTree(Dir("absent").string()));
  EXPECT_EQ(p.Selection.Root(), nullptr);
  EXPECT_NE(Log().find("Error locating input path: " + Dir("absent").string()), std::string::npos);
  EXPECT_FALSE(p.Selection.BuildFileTree(""));
}

TEST_F(FileSelectionTest, LinkedFolderLoopsEnd) {
  const std::string src = MakeSource({"a.sql", "sub/b.sql"});
  // A link inside sub points back at the source folder, making a cycle that the walk must stop at.
  fs::create_directory_symlink(src, Dir("src") / "sub" / "loop");
  Project p;
  p.Options.SQL = p.Options.Recurse = true;
  ASSERT_TRUE(p.Selection.BuildFileTree(src));
  // Four nodes: the root, sub, b.sql and a.sql. The linked folder adds nothing.
  EXPECT_EQ(p.Selection.NodeCount(), 4);
}

TEST_F(FileSelectionTest, ExternalListSkipsCommentsBlanksAndMissingFiles) {
  // Lines are trimmed, and blank lines and lines starting "--" are skipped. Both CR LF and LF
  // endings split lines. Names are kept as written: the absolute one stays absolute, and relative
  // ones are found under SourceFolder. A name that does not exist is logged and left out.
  MakeSource({"a.sql", "rel/b.sql", "name with (spaces) é.sql"});
  const std::string a = (Dir("src") / "a.sql").string();
  test::WriteFile(Dir("list.txt"), "  -- a comment\r\n\r\n   \r\n" + a +
                                       "  \r\nrel/b.sql\r\nname with (spaces) é.sql\n" + "missing.sql\r\n" +
                                       Dir("gone.sql").string() + "\r\n");
  Project p;
  p.Options.ExternalList = true;
  p.Options.ExternalFileList = Dir("list.txt").string();
  p.SourceFolder = Dir("src").string();
  p.CollectFiles();
  EXPECT_EQ(Keys(p.RunFiles()), (std::vector<std::string>{a, "rel/b.sql", "name with (spaces) é.sql"}));
  EXPECT_NE(Log().find("While loading the external file list, [missing.sql] was not found."), std::string::npos);
  EXPECT_NE(Log().find("[" + Dir("gone.sql").string() + "] was not found."), std::string::npos);

  // A list file that does not exist gives an empty run list.
  p.Options.ExternalFileList = Dir("nolist.txt").string();
  p.CollectFiles();
  EXPECT_EQ(p.RunFiles().Count(), 0);
}

TEST_F(FileSelectionTest, ExternalListValidation) {
  test::WriteFile(Dir("list.txt"), "a.sql\n");
  struct Case {
    std::string path;
    bool valid;
    std::string message;
  };
  // The path is trimmed before it is checked and is written back trimmed, and a path of only
  // spaces counts as not set. Each failure shows exactly one critical message.
  const std::vector<Case> cases = {
      {"   ", false, "You have not set the external file list location.  Please correct before continuing."},
      {Dir("none.txt").string(), false,
       "The external file list ' " + Dir("none.txt").string() +
           " ' does not exist.  Unable to load the external file list.  Please correct this error before continuing."},
      {"  " + Dir("list.txt").string() + " ", true, ""},
  };
  for (const auto& c : cases) {
    ProjectOptions o;
    o.ExternalFileList = c.path;
    test::ScriptedHost host;
    EXPECT_EQ(ValidateExternalFileList(o, host), c.valid) << c.path;
    if (c.valid) {
      EXPECT_TRUE(host.Asked.empty());
      EXPECT_EQ(o.ExternalFileList, Dir("list.txt").string());
    } else {
      ASSERT_EQ(host.Asked.size(), 1u);
      EXPECT_EQ(host.Asked[0].Text, c.message);
      EXPECT_EQ(host.Asked[0].Title, "Tessary Validation Error");
      EXPECT_EQ(host.Asked[0].Icon, MsgIcon::Critical);
    }
  }
}

TEST_F(FileSelectionTest, NoMatchingFilesNamesTheMaskAndTheFolder) {
  struct Case {
    bool sql, txt, query, recurse;
    std::string extension, text;
  };
  // The mask lists the SQL, TXT and QUERY patterns in that order, then the custom extension in
  // lower case; one that repeats a chosen type (.SQL) is dropped. "." adds nothing, and Recurse
  // adds the sub-folder wording. With no type and no extension, a hint about the File types tab is
  // given instead.
  const std::vector<Case> cases = {
      {true, true, false, false, ".prc", "No matching files (*.sql;*.txt;*.prc) in /db."},
      {false, false, false, true, ".prc", "No matching files (*.prc) in /db or its sub folders."},
      {true, false, true, false, ".", "No matching files (*.sql;*.query) in /db."},
      {true, false, false, false, ".SQL", "No matching files (*.sql) in /db."},
      {false, false, false, false, ".", "No file types are chosen: tick them on the \"File types\" tab."},
  };
  for (const auto& c : cases) {
    ProjectOptions o;
    o.SQL = c.sql;
    o.TXT = c.txt;
    o.QUERY = c.query;
    o.Recurse = c.recurse;
    o.Extension = c.extension;
    Attributes files;
    EXPECT_EQ(FileSelection(o, files).NoMatchingFilesText("/db"), c.text) << c.text;
  }
}
