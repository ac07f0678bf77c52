#pragma once
// Choosing the input files of a project: the file mask, the file tree of the source folder with
// a tick on every node, and the external file list. Plain data for the desktop program's tree
// view to mirror; nothing here knows about windows.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/ProjectOptions.h"
#include "foundation/Attributes.h"
#include "foundation/UserInterface.h"

namespace tessary::inline app {

enum class FileNodeKind { RootFolder, SubFolder, File };

struct FileNode {
  FileNodeKind Kind = FileNodeKind::File;
  std::string Key;   // "@" + full path for folders, "$" + full path for files
  std::string Text;  // shown text: the folder caption, or the file's name
  std::string Tag;   // root: full path; sub-folder: its name; file: path relative to the source folder
  bool Ticked = false;
  FileNode* Parent = nullptr;
  std::vector<std::unique_ptr<FileNode>> Children;

  bool IsFile() const { return !Key.empty() && Key[0] == '$'; }
  bool IsFolder() const { return !Key.empty() && Key[0] == '@'; }
  std::string FullPath() const { return Key.empty() ? Key : Key.substr(1); }
};

class FileSelection {
 public:
  // The mask comes from the options; ticked files go to (and ticks come from) projectFiles.
  FileSelection(const ProjectOptions& options, Attributes& projectFiles);

  // lowerName: a file name already in lower case.
  bool IsIncludedFile(const std::string& lowerName) const;

  // Fills the tree from the source folder; false (and logged) when the folder does not exist.
  // A folder without matching files, directly or below, does not appear; without any matching
  // file the tree is empty.
  bool BuildFileTree(const std::string& sourceFolder);
  void ClearTree() { root_.reset(); }
  FileNode* Root() const { return root_.get(); }

  // The user ticked or unticked a node: a folder passes its tick to its subtree, ancestors and
  // captions follow, and the tree becomes the selection (the project's list is emptied).
  void UserTick(FileNode* node, bool value);

  void TickSubtree(bool value, FileNode* folder);
  // Ticks each ancestor exactly when all its children are ticked, up to the root.
  void UpdateParentTick(FileNode* node);
  void UpdateFolderCaption(FileNode* node, bool upward);
  void UpdateChildCaptions(FileNode* node);
  // Ticked file nodes in the node's subtree (and its following siblings when asked); total gets
  // the number of file nodes.
  int32_t CountFiles(const FileNode* node, int32_t& total, bool withSiblings) const;
  int32_t TickedFileCount() const;
  int32_t NodeCount() const;
  // Adds every ticked file node's tag under the node (and its following siblings) to the list.
  void CollectTickedFiles(const FileNode* first);

  // "Folder ( n of m files selected )".
  static std::string FolderCaption(const std::string& tag, int32_t ticked, int32_t total);
  // The image key of a file's icon: "Key: " and the name's text from its last dot on.
  static std::string GetIconKey(const std::string& filePath);

  // The folders of the last tree that could not be listed, each named with the system's reason:
  // their files are missing from the tree.
  std::vector<std::string> UnlistedFolders;

  // The external file list entries: key and value are the line as written.
  Attributes ExternalFiles;
  // Reads the list file; relative lines are looked up below the source folder, as the run reads
  // them. Comment lines ("--") and blank lines are skipped; missing files are logged and returned.
  std::vector<std::string> LoadExternalFileList(const std::string& listPath, const std::string& sourceFolder);

  // The masks of the selected types and the custom extension: "*.sql;*.txt;*.prc".
  std::string MaskText() const;
  // What to tell the user when the source folder holds no file of the mask.
  std::string NoMatchingFilesText(const std::string& sourceFolder) const;

 private:
  bool AddFolder(const std::string& rootPath, const std::string& folder, FileNode* parent, int32_t depth);
  void AddFiles(const std::string& rootPath, const std::vector<std::filesystem::path>& files, FileNode* parent);
  bool ListedInProject(const std::string& relativePath) const;

  const ProjectOptions& options_;
  Attributes& projectFiles_;
  std::unique_ptr<FileNode> root_;
  std::unordered_set<std::string> visitedFolders_;  // canonical paths, so a linked folder loop ends
  std::unordered_set<std::string> listedLower_;     // the project list in lower case
};

// Validates the external list path before a run (trims the box); tells the user what is wrong.
bool ValidateExternalFileList(ProjectOptions& options, UserInterface& host);

}  // namespace tessary::app
