#include "app/Project.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "analysis/ScriptReader.h"
#include "app/LintSettings.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"
#include "model/RunOptions.h"

namespace tessary::inline app {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxProjectFileSize = 16u << 20;
constexpr std::uintmax_t kMaxHistoryFileSize = 16u << 20;

Attributes DelimitedList(const char* fieldToken, const char* recordToken) {
  Attributes list;
  list.SetTrimString(true);  // the project file keeps option texts of up to 255 characters
  list.SetFieldDelimiterToken(fieldToken);
  list.SetRecordDelimiterToken(recordToken);
  return list;
}

// A text that the project file cannot hold: it would split a record.
bool HoldsDelimiter(const std::string& text) {
  for (const char* token : {kOptionFieldToken, kOptionRecordToken, kFileFieldToken, kFileRecordToken, "\r", "\n"})
    if (text.find(token) != std::string::npos) return true;
  return false;
}

std::string WithoutTrailingSeparator(const std::string& folder) {
  std::string f = vb::Trim(folder);
  if (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

// A project file kept with its scripts may name its folders relative to itself.
void ResolveRelativeLocations(ProjectOptions& options, const fs::path& projectFolder) {
  for (std::string* location : {&options.LoadDirectory, &options.SaveDirectory, &options.ExternalFileList}) {
    if (location->empty() || fs::path(*location).is_absolute()) continue;
    *location = WithoutTrailingSeparator((projectFolder / *location).lexically_normal().string());
  }
}

// Entries written on Windows name sub-folders with a backslash.
std::string PosixRelativePath(const std::string& path) { return vb::Replace(path, "\\", "/"); }

Attributes FileList() {
  Attributes files = DelimitedList(kFileFieldToken, kFileRecordToken);
  files.SetCaseSensitive(true);
  files.SetTrimString(false);
  return files;
}

// The two records of a project file.
struct ProjectFileRecords {
  Attributes Settings = DelimitedList(kOptionFieldToken, kOptionRecordToken);
  Attributes Files = FileList();
};

// Nothing when the text is not a project file.
std::optional<ProjectFileRecords> ParseProjectFile(const std::string& bytes) {
  Attributes outer;
  outer.SetTrimString(false);
  // A project file of this program holds its delimiters in UTF-8 and is its own text, also when
  // a file name in it is not UTF-8 (a name is what the file system holds); any other file is
  // decoded as a script is (one of the Windows program is Windows-1252).
  const bool ours = bytes.find(kOptionFieldToken) != std::string::npos;
  outer.SetAttributeString(NormaliseLineEnds(ours ? bytes : DecodeScript(bytes)));  // bare line feeds split too
  if (!outer.Exists("AppSettings")) return std::nullopt;
  ProjectFileRecords records;
  records.Settings.SetAttributeString(outer.Item("AppSettings")->Value);
  records.Files.SetAttributeString(outer.Item("ProjectFiles")->Value);
  return records;
}

// Why a project file could not be read, as the user reads it.
std::string UnreadableReason(const std::string& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status)) return "it does not exist";
  if (!fs::is_regular_file(status)) return "it is not a file";
  if (fs::file_size(path, ec) > kMaxProjectFileSize) return "it is larger than 16 MB";
  if (access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return "it could not be read";
}

}  // namespace

Project::Project() {
  // Paths on this platform differ by case and may be longer than 255 bytes.
  ProjectFiles.SetCaseSensitive(true);
  ProjectFiles.SetTrimString(false);
}

std::optional<std::string> Project::ReadSetting(RegistryRoot root, const std::string& name) const {
  return ReadRegistryValue(root, kSettingsKey, name);
}

void Project::ReadMachinePolicy() {
  auto number = [this](RegistryRoot root, const char* name) {
    return ParseInteger(ReadSetting(root, name).value_or("")).value_or(0);
  };
  int32_t maxCount = number(RegistryRoot::CurrentUser, "MaxFileListCount");
  if (maxCount == 0) maxCount = number(RegistryRoot::LocalMachine, "MaxFileListCount");
  if (maxCount > 0) RecentProjects.SetMaxCount(maxCount);
  AnyUserAllowed = number(RegistryRoot::LocalMachine, "ACL") != 0;
  Options.AnyUser = AnyUserAllowed;
}

void Project::LoadStartupSettings() {
  ReadMachinePolicy();
  LoadUserOrMachineSettings(false);
}

std::string ProjectPathFromCommandLine(const std::string& commandLine) {
  const std::string path = vb::Replace(commandLine, "\"", "");
  if (path.size() <= 2) return {};
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string();
}

void Project::InitializeSettings() {
  fileListKnown_ = false;
  LoadUserOrMachineSettings(true);
}

void Project::LoadUserOrMachineSettings(bool logUserSettings) {
  if (const auto userFolder = ReadSetting(RegistryRoot::CurrentUser, "LoadDirectory")) {
    if (logUserSettings) WriteLog("Initializing registry items from current user.", LogAlways);
    SourceFolder = *userFolder;
    LoadSettings(RegistryRoot::CurrentUser);
  } else {
    SourceFolder = ReadSetting(RegistryRoot::LocalMachine, "LoadDirectory").value_or("");
    LoadSettings(RegistryRoot::LocalMachine);
    if (!MachineDefaultsWritten()) ApplyFreshInstallDefaults();
  }
}

// An installation writes its defaults under the machine root; where none were written (a build
// run from its own folder), a new project still reads .sql files into the modern layout.
bool Project::MachineDefaultsWritten() const {
  for (const auto& field : OptionTable())
    if (ReadSetting(RegistryRoot::LocalMachine, field.Name)) return true;
  return false;
}

void Project::ApplyFreshInstallDefaults() {
  Options.SQL = true;
  Options.Modern = true;
}

void Project::LoadSettings(RegistryRoot root) {
  Options.LoadDirectory = SourceFolder;
  for (const auto& field : OptionTable()) {
    const std::string name = field.Name;
    if (name == "LoadDirectory" || (name == "AnyUser" && !AnyUserAllowed)) continue;
    SetFromSettingsValue(Options, field, ReadSetting(root, name));
  }
  OutputFolder = Options.SaveDirectory;
  OutputFileName = Options.Project;
}

void Project::SaveSettings(RegistryRoot root) const {
  for (const auto& field : OptionTable())
    WriteRegistryValue(root, kSettingsKey, field.Name, SettingsValueText(Options, field),
                       field.Kind == OptionKind::Text ? RegistryType::String : RegistryType::Number);
}

std::string ProjectFileContent(const ProjectOptions& options, const Attributes& projectFiles) {
  Attributes settings = DelimitedList(kOptionFieldToken, kOptionRecordToken);
  for (const auto& field : OptionTable()) {
    std::string text = ProjectFileText(options, field);
    if (HoldsDelimiter(text)) {
      WriteLog("The option " + std::string(field.Name) +
                   " holds a character that a project file cannot store; it was saved empty.",
               LogAlways);
      text.clear();
    }
    settings.Add(field.Name, text);
  }
  Attributes files = FileList();
  for (const auto& item : projectFiles) {
    if (HoldsDelimiter(item->Key) || HoldsDelimiter(item->Value)) {
      WriteLog("The file [" + item->Key + "] cannot be stored in a project file and was left out.", LogAlways);
      continue;
    }
    files.Add(item->Key, item->Value);
  }
  Attributes outer;
  outer.SetTrimString(false);
  outer.Add("AppSettings", settings.AttributeString());
  outer.Add("ProjectFiles", files.AttributeString());
  return outer.AttributeString();
}

bool Project::SaveProjectFile() {
  if (ProjectFilePath.empty()) return false;
  const std::optional<Attributes> stored = fileListKnown_ ? std::nullopt : StoredFileList();
  const Attributes& files = stored ? *stored : ProjectFiles;
  if (!Options.ExternalList && files.Count() == 0)
    WriteLog("No project files in collection for: " + ProjectFilePath, LogAlways);
  // The [lint] section is the user's own text: it is kept as the file holds it.
  const auto current = ReadWholeFile(ProjectFilePath, kMaxProjectFileSize);
  const std::string lint = current ? LintSectionOf(*current) : std::string();
  SaveError = ReplaceFile(ProjectFilePath, ProjectFileContent(Options, files) + (lint.empty() ? "" : "\r\n" + lint));
  if (SaveError.empty()) return true;
  WriteLog("Unable to write the file [" + ProjectFilePath + "]: " + SaveError, LogAlways);
  return false;
}

std::optional<Attributes> Project::StoredFileList() const {
  const auto bytes = ReadWholeFile(ProjectFilePath, kMaxProjectFileSize);
  if (!bytes) return std::nullopt;
  auto records = ParseProjectFile(*bytes);
  if (!records) return std::nullopt;
  return std::move(records->Files);
}

bool Project::LoadProjectFile() { return OpenProjectFile(ProjectFilePath).empty(); }

std::string Project::OpenProjectFile(const std::string& path) {
  const auto bytes = ReadWholeFile(path, kMaxProjectFileSize);
  if (!bytes) {
    const std::string reason = UnreadableReason(path);
    WriteLog("The project file [" + path + "] could not be opened: " + reason + ".", LogAlways);
    return "The project file ' " + path + " ' cannot be opened: " + reason + ".";
  }
  const auto records = ParseProjectFile(*bytes);
  if (!records) {
    WriteLog("The file [" + path + "] is not a Tessary project file; the project was not changed.", LogAlways);
    return "The file ' " + path + " ' is not a Tessary project file.  The project was not changed.";
  }
  // A project file may come from someone else: a name that would write outside the output folder
  // refuses the file before anything changes.
  if (const std::string problem = OutputFileNameProblem(records->Settings.Item("Project")->Value); !problem.empty()) {
    WriteLog("The project file [" + path + "] names an output file that cannot be used (" + problem +
                 "); the project was not changed.",
             LogAlways);
    return "The project file ' " + path + " ' names an output file that cannot be used: " + problem +
           ".  The project was not changed.";
  }
  ProjectFilePath = path;
  ClearFileSelection();
  for (const auto& field : OptionTable()) {
    const std::string name = field.Name;
    if (name == "AnyUser" && !AnyUserAllowed) continue;
    const auto text =
        records->Settings.Exists(name) ? std::optional(records->Settings.Item(name)->Value) : std::nullopt;
    SetFromProjectFileText(Options, field, text);
  }
  // Without a readable "ExternalList" the project uses its source folder, and the list box is emptied.
  if (!ParseBoolean(records->Settings.Item("ExternalList")->Value)) Options.ExternalFileList.clear();
  ResolveRelativeLocations(Options, fs::path(ProjectFilePath).parent_path());
  for (const auto& item : records->Files)
    ProjectFiles.Add(PosixRelativePath(item->Key), PosixRelativePath(item->Value));
  fileListKnown_ = true;
  ReadLocationBoxes();
  return {};
}

void Project::SaveProject() { SaveOrRemember(true); }
void Project::RememberProject() { SaveOrRemember(false); }

void Project::SaveOrRemember(bool writeProjectFile) {
  SaveSettings(RegistryRoot::CurrentUser);
  if (OutputFileName.empty()) {
    if (writeProjectFile && !ProjectFilePath.empty()) SaveProjectFile();
    return;
  }
  const auto dot = OutputFileName.find('.');
  const std::string base = (dot == std::string::npos || dot == 0) ? OutputFileName : OutputFileName.substr(0, dot);
  const std::string sourceBox = vb::Trim(Options.LoadDirectory);
  if (!sourceBox.empty()) ProjectFilePath = (fs::path(sourceBox) / (base + ".Tessary")).string();
  if (writeProjectFile) SaveProjectFile();
  RecordProject();
}

void Project::RecordProject() {
  // A list never loaded from the history file would write over the entries it holds.
  if (!historyRead_) ReadHistoryFile();
  RecentProjects.Add(OutputFileName, ProjectFilePath);
  WriteRecentProjects();
}

bool Project::ReadHistoryFile() {
  RecentProjects.RemoveAll();
  historyRead_ = true;
  historyUnreadable_ = false;
  const std::string path = HistoryFilePath();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    historyUnreadable_ = !ReadHistoryText(path);
    return true;
  }
  return CarryOverOlderHistory();
}

bool Project::ReadHistoryText(const std::string& path) {
  const auto bytes = ReadWholeFile(path, kMaxHistoryFileSize);
  if (!bytes) {
    WriteLog("The recent-projects file [" + path + "] could not be read; it is left as it is.", LogAlways);
    return false;
  }
  if (const int32_t skipped = RecentProjects.SetFileList(DecodeScript(*bytes)))
    WriteLog("Skipped " + std::to_string(skipped) + " unreadable line(s) of the recent-projects file [" + path + "].",
             LogAlways);
  return true;
}

bool Project::CarryOverOlderHistory() {
  // Read once: the entries move to the user's folder, the older file stays as it was.
  const std::string older = OlderHistoryFilePath();
  std::error_code ec;
  if (!fs::exists(older, ec) || !ReadHistoryText(older)) return false;
  WriteLog("Recent projects carried over from [" + older + "] to [" + HistoryFilePath() + "].", LogAlways);
  WriteRecentProjects();
  return true;
}

void Project::LoadRecentProjects() {
  // A missing or empty history only records the project: at start nothing rewrites its file.
  const bool historyExists = ReadHistoryFile();
  if (!historyExists || (RecentProjects.Count() == 0 && !historyUnreadable_)) RememberProject();
}

std::string Project::LoadRecentProject(const std::string& name) {
  const MRUFile entry = RecentProjects.Item(name);
  if (entry.ProjectFile.empty())
    return "The recent project ' " + name + " ' has no project file.  Start a New project or Browse for one.";
  return OpenProjectFile(entry.ProjectFile);
}

void Project::WriteRecentProjects() {
  if (historyUnreadable_) return;
  const fs::path path = HistoryFilePath();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  WriteFileAtomically(path.string(), RecentProjects.FileList());
}

void Project::ReadLocationBoxes() {
  SourceFolder = WithoutTrailingSeparator(Options.LoadDirectory);
  OutputFolder = WithoutTrailingSeparator(Options.SaveDirectory);
  OutputFileName = Options.Project;
}

void Project::ClearFileSelection() {
  Selection.ClearTree();
  ProjectFiles.RemoveAll();
}

void Project::CollectTickedFiles() {
  Selection.CollectTickedFiles(Selection.Root());
  fileListKnown_ = true;
}

std::vector<std::string> Project::CollectFiles() {
  if (Options.ExternalList) return Selection.LoadExternalFileList(Options.ExternalFileList, SourceFolder);
  if (Options.AllFiles) {
    ReadLocationBoxes();
    if (!Selection.BuildFileTree(SourceFolder)) SourceFolder.clear();
    if (Selection.Root()) Selection.UserTick(Selection.Root(), true);
    ProjectFiles.RemoveAll();
  }
  CollectTickedFiles();
  return {};
}

const Attributes& Project::RunFiles() const { return Options.ExternalList ? Selection.ExternalFiles : ProjectFiles; }

void Project::RecordProcessedFiles(const std::vector<std::string>& inputFiles) {
  // In external-list mode the selection of the source folder is kept for when the user switches back.
  if (Options.ExternalList) return;
  ProjectFiles.RemoveAll();
  for (const auto& name : inputFiles) ProjectFiles.Add(name, name);
  fileListKnown_ = true;
}

ProcessingOptions Project::Processing() const {
  ProcessingOptions g;
  g.OverrideMode = Options.Override;
  g.ShowSourceFileName = Options.ShowSource;
  g.CaseSensitive = Options.CaseSensitive;
  g.AllowAnyUser = Options.AnyUser;
  g.IncludeSource = Options.Source;
  g.LaunchHelp = Options.Launch;
  g.ColorizeSource = Options.Colorize;
  g.TabSize = Options.Tabs;  // the item's index: "1" and "2" both give 1 tab space
  g.IncludeRaiseErrors = Options.RAISEERROR;
  g.UseExtendedProperties = Options.ExtendedProperties;
  g.ClassicOutput = !Options.Modern;
  g.WriteSite = !Options.NoSite;
  std::string unknown;
  g.Objects = ObjectKindSet::Parse(Options.Objects, unknown).value_or(ObjectKindSet::ProceduresOnly());
  if (g.Objects == ObjectKindSet()) g.Objects = ObjectKindSet::ProceduresOnly();
  return g;
}

RunRequest Project::MakeRunRequest() const {
  RunRequest request;
  request.SourceDirectory = SourceFolder;
  request.OutputDirectory = OutputFolder;
  request.OutputFileName = OutputFileName;
  for (const auto& item : RunFiles()) request.Files.push_back(item->Value);
  request.UseExternalList = Options.ExternalList;
  request.AllFilesOption = Options.AllFiles;
  request.Options = Processing();
  request.Cleanup = Options.Cleanup;
  return request;
}

}  // namespace tessary::app
