#include "app/Project.h"

#include <filesystem>

#include "analysis/ScriptReader.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/VbText.h"

namespace tessary {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxProjectFileSize = 16u << 20;
constexpr std::uintmax_t kMaxHistoryFileSize = 16u << 20;

Attributes DelimitedList(const char* fieldToken, const char* recordToken) {
  Attributes list;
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

bool Project::LoadStartupSettings(const std::string& commandLine) {
  ReadMachinePolicy();
  LoadUserOrMachineSettings(false);
  const std::string path = vb::Replace(commandLine, "\"", "");
  if (path.size() <= 2) return false;
  std::error_code ec;
  ProjectFilePath = fs::absolute(path, ec).lexically_normal().string();
  return LoadProjectFile();
}

void Project::InitializeSettings() { LoadUserOrMachineSettings(true); }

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
  Attributes files = DelimitedList(kFileFieldToken, kFileRecordToken);
  files.SetCaseSensitive(true);
  files.SetTrimString(false);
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
  if (!Options.ExternalList && ProjectFiles.Count() == 0)
    WriteLog("No project files in collection for: " + ProjectFilePath, LogAlways);
  return WriteFileAtomically(ProjectFilePath, ProjectFileContent(Options, ProjectFiles));
}

bool Project::LoadProjectFile() {
  ClearFileSelection();
  const auto bytes = ReadWholeFile(ProjectFilePath, kMaxProjectFileSize);
  if (!bytes) {
    WriteLog("The project file [" + ProjectFilePath + "] could not be opened.", LogAlways);
    return false;
  }
  Attributes outer;
  outer.SetTrimString(false);
  outer.SetAttributeString(NormaliseLineEnds(DecodeScript(*bytes)));  // bare line feeds split too
  if (!outer.Exists("AppSettings")) {
    WriteLog("The file [" + ProjectFilePath + "] is not a Tessary project file; the project was not changed.",
             LogAlways);
    return false;
  }
  Attributes settings = DelimitedList(kOptionFieldToken, kOptionRecordToken);
  settings.SetAttributeString(outer.Item("AppSettings")->Value);
  for (const auto& field : OptionTable()) {
    const std::string name = field.Name;
    if (name == "AnyUser" && !AnyUserAllowed) continue;
    const auto text = settings.Exists(name) ? std::optional(settings.Item(name)->Value) : std::nullopt;
    SetFromProjectFileText(Options, field, text);
  }
  // Without a readable "ExternalList" the project uses its source folder, and the list box is emptied.
  if (!ParseBoolean(settings.Item("ExternalList")->Value)) Options.ExternalFileList.clear();
  ResolveRelativeLocations(Options, fs::path(ProjectFilePath).parent_path());
  ClearFileSelection();
  Attributes files = DelimitedList(kFileFieldToken, kFileRecordToken);
  files.SetCaseSensitive(true);
  files.SetTrimString(false);
  files.SetAttributeString(outer.Item("ProjectFiles")->Value);
  for (const auto& item : files) ProjectFiles.Add(PosixRelativePath(item->Key), PosixRelativePath(item->Value));
  ReadLocationBoxes();
  return true;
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
  const std::string path = HistoryFilePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    historyUnreadable_ = false;
    return false;
  }
  const auto bytes = ReadWholeFile(path, kMaxHistoryFileSize);
  historyUnreadable_ = !bytes.has_value();
  if (!bytes) {
    WriteLog("The recent-projects file [" + path + "] could not be read; it is left as it is.", LogAlways);
    return true;
  }
  if (const int32_t skipped = RecentProjects.SetFileList(DecodeScript(*bytes)))
    WriteLog("Skipped " + std::to_string(skipped) + " unreadable line(s) of the recent-projects file [" + path + "].",
             LogAlways);
  return true;
}

void Project::LoadRecentProjects() {
  if (!ReadHistoryFile())
    RememberProject();
  else if (RecentProjects.Count() == 0 && !historyUnreadable_)
    SaveProject();
}

bool Project::LoadRecentProject(const std::string& name) {
  const MRUFile entry = RecentProjects.Item(name);
  if (entry.ProjectFile.empty()) return false;
  ProjectFilePath = entry.ProjectFile;
  return LoadProjectFile();
}

void Project::WriteRecentProjects() {
  if (historyUnreadable_) return;
  WriteFileAtomically(HistoryFilePath(), RecentProjects.FileList());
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

std::vector<std::string> Project::CollectFiles() {
  if (Options.ExternalList) return Selection.LoadExternalFileList(Options.ExternalFileList, SourceFolder);
  if (Options.AllFiles) {
    ReadLocationBoxes();
    if (!Selection.BuildFileTree(SourceFolder)) SourceFolder.clear();
    if (Selection.Root()) Selection.UserTick(Selection.Root(), true);
    ProjectFiles.RemoveAll();
  }
  Selection.CollectTickedFiles(Selection.Root());
  return {};
}

const Attributes& Project::RunFiles() const { return Options.ExternalList ? Selection.ExternalFiles : ProjectFiles; }

void Project::RecordProcessedFiles(const std::vector<std::string>& inputFiles) {
  // In external-list mode the selection of the source folder is kept for when the user switches back.
  if (Options.ExternalList) return;
  ProjectFiles.RemoveAll();
  for (const auto& name : inputFiles) ProjectFiles.Add(name, name);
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

}  // namespace tessary
