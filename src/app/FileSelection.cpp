/*
 * Builds a tree of FileNode values from a source folder and keeps the ticks and captions of that
 * tree consistent. Only files whose extensions the project options select are kept, and only
 * folders that end up holding such files. BuildFileTree resets the state and records the project's
 * listed files in lower case. AddFolder then walks the folders depth-first, pruning empty
 * sub-folders, and AddFiles ticks the files the project already lists. UserTick pushes a tick down
 * the subtree and up through the ancestors, refreshes captions and empties the project list;
 * CollectTickedFiles later refills that list from the ticked leaves. The mask text and the
 * external file list read the same options.
 */
#include "app/FileSelection.h"

#include <algorithm>
#include <filesystem>

#include "analysis/ScriptReader.h"
#include "app/WizardRules.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"
#include "run/RunDriver.h"

namespace tessary::inline app {

namespace fs = std::filesystem;

namespace {

// Depth 0 is the source folder; a folder at depth 256 still gets its files, but its sub-folders
// are not entered and this is logged.
constexpr int32_t kMaxFolderDepth = 256;
// 64 << 20 = 67,108,864 bytes, the size limit passed to ReadWholeFile for the list file.
constexpr std::uintmax_t kMaxListFileSize = 64u << 20;

struct FolderEntries {
  std::vector<fs::path> Folders, Files;
  std::string Error;  // why the folder could not be listed (whole), or empty
};

// A folder's sub-folders and files, sorted by name so that the tree does not depend on the
// file system's order; entries whose type cannot be read are skipped.
FolderEntries ListFolder(const fs::path& folder) {
  FolderEntries out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  // Listing stops at the first iteration error; entries gathered before it are kept and returned
  // together with the error message.
  for (; !ec && it != end; it.increment(ec)) {
    // A separate error code per entry, so an entry whose type cannot be read is skipped on its own
    // without ending the listing. is_directory follows symbolic links, so a linked folder is
    // listed as a folder.
    std::error_code typeError;
    if (it->is_directory(typeError))
      out.Folders.push_back(it->path());
    else if (it->is_regular_file(typeError))
      out.Files.push_back(it->path());
  }
  if (ec) out.Error = ec.message();
  // Sorting by path gives the tree the same order on every file system.
  std::sort(out.Folders.begin(), out.Folders.end());
  std::sort(out.Files.begin(), out.Files.end());
  return out;
}

std::string NormalFolder(const std::string& folder) {
  std::error_code ec;
  // Made absolute and normalised, so "src/../data/" run from /home/u becomes "/home/u/data".
  fs::path p = fs::absolute(fs::path(folder), ec).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  // Case-insensitive suffix test: "A.SQL" ends with ".sql".
  return text.size() >= end.size() && vb::EqualsNoCase(std::string_view(text).substr(text.size() - end.size()), end);
}

// The sibling chain that starts at node (node alone unless withSiblings).
std::vector<const FileNode*> Chain(const FileNode* node, bool withSiblings) {
  std::vector<const FileNode*> chain;
  if (!node) return chain;
  // A node without a parent has no siblings, so the chain is the node alone.
  if (!withSiblings || !node->Parent) return {node};
  bool found = false;
  // The chain holds the node and every sibling after it in the parent's order: for children [a, b,
  // c], Chain(b, true) is [b, c].
  for (const auto& child : node->Parent->Children) {
    found = found || child.get() == node;
    if (found) chain.push_back(child.get());
  }
  return chain;
}

// Visits the childless nodes below the chain's nodes without recursion.
template <typename Visit>
void ForEachLeaf(std::vector<const FileNode*> stack, Visit visit) {
  // The chain's own nodes are taken from its back, so with siblings the leaves of the last sibling
  // come first. Within each node, children are pushed in reverse and so come out in order. A
  // folder node without children is a leaf too, so callers check IsFile.
  while (!stack.empty()) {
    const FileNode* n = stack.back();
    stack.pop_back();
    if (n->Children.empty()) visit(*n);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(it->get());
  }
}

// Visits every node from top down, top included; siblings come out in reverse order, so callers
// must not rely on the order.
template <typename Visit>
void ForEachNode(FileNode* top, Visit visit) {
  std::vector<FileNode*> stack{top};
  while (!stack.empty()) {
    FileNode* n = stack.back();
    stack.pop_back();
    visit(*n);
    for (auto& child : n->Children) stack.push_back(child.get());
  }
}

std::unique_ptr<FileNode> NewNode(FileNodeKind kind, const std::string& key, const std::string& text,
                                  const std::string& tag, bool ticked, FileNode* parent) {
  auto node = std::make_unique<FileNode>();
  node->Kind = kind;
  node->Key = key;
  node->Text = text;
  node->Tag = tag;
  node->Ticked = ticked;
  node->Parent = parent;
  return node;
}

bool AllChildrenTicked(const FileNode& folder) {
  // A folder without children counts as unticked.
  return !folder.Children.empty() &&
         std::all_of(folder.Children.begin(), folder.Children.end(), [](const auto& c) { return c->Ticked; });
}

}  // namespace

FileSelection::FileSelection(const ProjectOptions& options, Attributes& projectFiles)
    : options_(options), projectFiles_(projectFiles) {
  // Paths on this platform differ by case and may be longer than 255 bytes.
  ExternalFiles.SetCaseSensitive(true);
  // Spaces at either end of an entry are kept, since they can be part of a file name.
  ExternalFiles.SetTrimString(false);
}

bool FileSelection::IsIncludedFile(const std::string& lowerName) const {
  // A custom extension of one character or less, such as "" or ".", is ignored. Any other matches
  // as a plain suffix, so ".prc" matches "job.prc".
  if (options_.Extension.size() > 1 && EndsWithNoCase(lowerName, options_.Extension)) return true;
  const std::pair<bool, const char*> types[] = {
      {options_.SP, ".sp"},   {options_.SQL, ".sql"}, {options_.SSQ, ".ssq"},    {options_.TSQ, ".tsq"},
      {options_.TXT, ".txt"}, {options_.DB, ".db"},   {options_.QUERY, ".query"}};
  for (const auto& [ticked, extension] : types)
    if (ticked && EndsWithNoCase(lowerName, extension)) return true;
  return false;
}

bool FileSelection::BuildFileTree(const std::string& sourceFolder) {
  root_.reset();
  visitedFolders_.clear();
  UnlistedFolders.clear();
  // A blank folder returns false without logging; only a non-blank folder that does not exist is
  // logged.
  if (vb::Trim(sourceFolder).empty()) return false;
  const std::string rootPath = NormalFolder(sourceFolder);
  std::error_code ec;
  if (!fs::is_directory(rootPath, ec)) {
    WriteLog("Error locating input path: " + sourceFolder + ". Error: Path not found (76)", LogAlways);
    return false;
  }
  // Built only after the folder is known to exist; ListedInProject reads it during the walk below.
  listedLower_.clear();
  for (const auto& item : projectFiles_) listedLower_.insert(vb::LCase(item->Key));
  root_ = NewNode(FileNodeKind::RootFolder, "@" + rootPath, rootPath, rootPath, false, nullptr);
  AddFolder(rootPath, rootPath, root_.get(), 0);
  // Without a matching file the tree is dropped, yet the result is true: true means the folder
  // exists, not that files were found.
  if (root_->Children.empty()) {
    root_.reset();
    return true;
  }
  // Captions of the folders below the root come first, then the root's own caption.
  UpdateChildCaptions(root_.get());
  UpdateFolderCaption(root_.get(), false);
  return true;
}

bool FileSelection::AddFolder(const std::string& rootPath, const std::string& folder, FileNode* parent, int32_t depth) {
  std::error_code ec;
  // Canonical paths resolve links, so a folder reached a second time, for example through a link
  // to an ancestor, is not entered again. A folder whose canonical path cannot be found is skipped
  // as well.
  const auto canonical = fs::canonical(folder, ec);
  if (ec || !visitedFolders_.insert(canonical.string()).second) return false;
  const FolderEntries entries = ListFolder(folder);
  // A listing error is recorded, but the entries read before the error are still added.
  if (!entries.Error.empty()) {
    UnlistedFolders.push_back("The folder [" + folder + "] could not be listed: " + entries.Error + ".");
    WriteLog(UnlistedFolders.back(), LogAlways);
  }
  if (options_.Recurse && depth < kMaxFolderDepth) {
    for (const auto& sub : entries.Folders) {
      const std::string name = sub.filename().string();
      // The sub-folder node is attached before the recursion, so its files and folders hang
      // beneath it.
      FileNode* added =
          parent->Children.emplace_back(NewNode(FileNodeKind::SubFolder, "@" + sub.string(), name, name, false, parent))
              .get();
      AddFolder(rootPath, sub.string(), added, depth + 1);
      // The node just added is dropped again when nothing below it matched, which keeps only
      // folders that hold selected files.
      if (added->Children.empty()) parent->Children.pop_back();
    }
  } else if (options_.Recurse && !entries.Folders.empty()) {
    WriteLog("Folders below [" + folder + "] are nested too deeply and were not searched.", LogAlways);
  }
  AddFiles(rootPath, entries.Files, parent);
  // A folder starts ticked when all its children were ticked from the project list.
  parent->Ticked = AllChildrenTicked(*parent);
  return true;
}

void FileSelection::AddFiles(const std::string& rootPath, const std::vector<fs::path>& files, FileNode* parent) {
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    if (!IsIncludedFile(vb::LCase(name))) continue;
    // Generic separators keep the tag the same on every platform: with root /src, the file
    // /src/a/b.sql gets "a/b.sql", and this tag is what enters the project list.
    const std::string relative = file.lexically_relative(rootPath).generic_string();
    parent->Children.push_back(
        NewNode(FileNodeKind::File, "$" + file.string(), name, relative, ListedInProject(relative), parent));
  }
}

bool FileSelection::ListedInProject(const std::string& relativePath) const {
  // The exact key is tried first; the lower-case set still ticks an entry that differs only in
  // case.
  return projectFiles_.Exists(relativePath) || listedLower_.count(vb::LCase(relativePath)) > 0;
}

// Order matters: the subtree and ancestor ticks are set before any caption is recounted. The
// project list is emptied last, so until CollectTickedFiles runs the tree alone holds the
// selection.
void FileSelection::UserTick(FileNode* node, bool value) {
  if (!node) return;
  node->Ticked = value;
  if (node->IsFolder()) TickSubtree(value, node);
  UpdateParentTick(node);
  UpdateFolderCaption(node, false);
  UpdateChildCaptions(node);
  projectFiles_.RemoveAll();
}

void FileSelection::TickSubtree(bool value, FileNode* folder) {
  if (folder) ForEachNode(folder, [value](FileNode& n) { n.Ticked = value; });
}

void FileSelection::UpdateParentTick(FileNode* node) {
  for (FileNode* p = node ? node->Parent : nullptr; p; p = p->Parent) p->Ticked = AllChildrenTicked(*p);
}

void FileSelection::UpdateFolderCaption(FileNode* node, bool upward) {
  while (node) {
    // Starts at the node itself when it is a folder and upward is false; otherwise it starts at
    // the node's parent. The root always targets itself.
    FileNode* target = (!upward && node->IsFolder()) ? node : node->Parent;
    if (!node->Parent) target = node;
    int32_t total = 0;
    const int32_t ticked = CountFiles(target, total, false);
    target->Text = FolderCaption(target->Tag, ticked, total);
    if (!target->Parent) return;
    // Climbs one ancestor per pass. For a file in sub-folder S below root R, S's caption is
    // recounted first, then R's, and the loop stops at R. Each level is recounted by a full walk
    // of its subtree.
    node = target;
    upward = true;
  }
}

void FileSelection::UpdateChildCaptions(FileNode* node) {
  if (!node) return;
  ForEachNode(node, [this, node](FileNode& n) {
    // The node's own caption is left to UpdateFolderCaption, and files keep their names.
    if (&n == node || !n.IsFolder()) return;
    int32_t total = 0;
    const int32_t ticked = CountFiles(&n, total, false);
    n.Text = FolderCaption(n.Tag, ticked, total);
  });
}

int32_t FileSelection::CountFiles(const FileNode* node, int32_t& total, bool withSiblings) const {
  // total is added to, never reset, so callers start it at 0. A null node gives an empty chain and
  // leaves total at 0.
  int32_t ticked = 0;
  ForEachLeaf(Chain(node, withSiblings), [&](const FileNode& n) {
    if (!n.IsFile()) return;
    ++total;
    if (n.Ticked) ++ticked;
  });
  return ticked;
}

int32_t FileSelection::TickedFileCount() const {
  int32_t total = 0;
  // A missing tree gives 0.
  return CountFiles(root_.get(), total, false);
}

int32_t FileSelection::NodeCount() const {
  int32_t count = 0;
  if (root_) ForEachNode(root_.get(), [&count](FileNode&) { ++count; });
  return count;
}

void FileSelection::CollectTickedFiles(const FileNode* first) {
  ForEachLeaf(Chain(first, true), [this](const FileNode& n) {
    // The relative tag is both key and value; the list is not emptied first.
    if (n.IsFile() && n.Ticked) projectFiles_.Add(n.Tag, n.Tag);
  });
}

std::string FileSelection::FolderCaption(const std::string& tag, int32_t ticked, int32_t total) {
  // E.g. ("sql", 2, 5) gives "sql ( 2 of 5 files selected )"; a total of exactly 1 takes the
  // singular "file".
  return tag + " ( " + std::to_string(ticked) + " of " + std::to_string(total) +
         (total == 1 ? " file selected )" : " files selected )");
}

std::string FileSelection::GetIconKey(const std::string& filePath) {
  const auto name = fs::path(filePath).filename().string();
  const auto dot = name.rfind('.');
  // "/a/b.sql" gives "Key: .sql", a name without a dot gives "Key: ", and ".profile" gives "Key:
  // .profile".
  return "Key: " + (dot == std::string::npos ? std::string() : name.substr(dot));
}

std::vector<std::string> FileSelection::LoadExternalFileList(const std::string& listPath,
                                                             const std::string& sourceFolder) {
  // Emptied first, so a list that cannot be read leaves no entries and returns an empty vector.
  ExternalFiles.RemoveAll();
  std::vector<std::string> missing;
  const auto bytes = ReadWholeFile(listPath, kMaxListFileSize);
  if (!bytes) {
    WriteLog("The external file list [" + listPath + "] could not be read.", LogAlways);
    return missing;
  }
  // Carriage returns are removed, so CRLF and LF files split into the same lines.
  for (const auto& raw : vb::Split(vb::Replace(DecodeScript(*bytes), "\r", ""), "\n")) {
    const std::string line = vb::Trim(raw);
    // Trimmed before the test, so indented "--" lines are comments too.
    if (line.empty() || line.rfind("--", 0) == 0) continue;
    // Looked up where the run will read it from.
    std::error_code ec;
    // Existence is checked on the resolved path, but the entry is stored as written. An error
    // while checking counts as missing.
    if (fs::exists(ResolveExternalEntry(sourceFolder, line), ec)) {
      ExternalFiles.Add(line, line);
    } else {
      WriteLog("While loading the external file list, [" + line + "] was not found.", LogAlways);
      missing.push_back(line);
    }
  }
  return missing;
}

std::string FileSelection::MaskText() const {
  // The order here fixes the output order: SQL and TXT ticked give "*.sql;*.txt".
  const std::pair<bool, const char*> masks[] = {
      {options_.SQL, "*.sql"}, {options_.SP, "*.sp"},       {options_.SSQ, "*.ssq"}, {options_.TSQ, "*.tsq"},
      {options_.TXT, "*.txt"}, {options_.QUERY, "*.query"}, {options_.DB, "*.db"}};
  std::string selected;
  for (const auto& [ticked, mask] : masks)
    if (ticked) selected += (selected.empty() ? "" : ";") + std::string(mask);
  const std::string& custom = options_.Extension;
  // InStr returns 0 when the text is absent, so the custom extension is added only if it appears
  // nowhere in the masks, ignoring case. ".sql" with SQL ticked adds nothing; ".prc" adds
  // ";*.prc", or "*.prc" when it stands alone.
  if (custom.size() > 1 && vb::InStr(selected, custom, vb::Compare::Text) == 0)
    selected += (selected.empty() ? "*" : ";*") + custom;
  return selected;
}

std::string FileSelection::NoMatchingFilesText(const std::string& sourceFolder) const {
  const std::string mask = MaskText();
  // An empty mask means no type is ticked and no usable custom extension is set.
  if (mask.empty()) return "No file types are chosen: tick them on the \"File types\" tab.";
  return "No matching files (" + mask + ") in " + sourceFolder + (options_.Recurse ? " or its sub folders." : ".");
}

bool ValidateExternalFileList(ProjectOptions& options, UserInterface& host) {
  // The trimmed, home-expanded path is written back, so the run uses the same path that was
  // checked here.
  options.ExternalFileList = ExpandHome(vb::Trim(options.ExternalFileList));
  const std::string& path = options.ExternalFileList;
  const char* title = "Tessary Validation Error";
  if (path.empty()) {
    host.Message("You have not set the external file list location.  Please correct before continuing.", title,
                 MsgButtons::OK, MsgIcon::Critical);
    return false;
  }
  std::error_code ec;
  // A folder fails this test just as a missing path does.
  if (!fs::is_regular_file(path, ec)) {
    host.Message("The external file list ' " + path +
                     " ' does not exist.  Unable to load the external file list.  Please correct this error before "
                     "continuing.",
                 title, MsgButtons::OK, MsgIcon::Critical);
    return false;
  }
  return true;
}

}  // namespace tessary::app
