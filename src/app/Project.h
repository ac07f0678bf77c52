#pragma once
// The project that the wizard and the command line work on: the options, the locations, the
// project file path and file list, the file selection and the recent-projects list, with the
// settings-store and project-file operations. No windows: the desktop wizard binds its controls
// to these members and calls these operations.
#include <optional>
#include <string>
#include <vector>

#include "app/FileSelection.h"
#include "app/ProjectOptions.h"
#include "app/RecentProjects.h"
#include "foundation/Attributes.h"
#include "foundation/Registry.h"
#include "run/RunDriver.h"

namespace tessary::inline app {

inline constexpr const char* kSettingsKey = "SOFTWARE\\Morvane\\Tessary";

class Project {
 public:
  Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  ProjectOptions Options;    // the option controls; the folder and name boxes hold their texts
  std::string SourceFolder;  // the locations taken from the boxes (ReadLocationBoxes)
  std::string OutputFolder;
  std::string OutputFileName;
  std::string ProjectFilePath;  // empty for a project never saved
  Attributes ProjectFiles;      // selected files, relative to the source folder ("sub/a.sql")
  FileSelection Selection{Options, ProjectFiles};
  MRUFiles RecentProjects;
  // The machine allows "Allow any user to modify output" ("ACL"); while it does not, loading
  // settings or a project never changes that option.
  bool AnyUserAllowed = false;

  // Program start: the recent-projects limit, "ACL", and the per-user or machine settings.
  void LoadStartupSettings();
  // The recent-projects limit ("MaxFileListCount", user then machine) and "ACL" (machine).
  void ReadMachinePolicy();
  void InitializeSettings();
  void LoadSettings(RegistryRoot root);
  void SaveSettings(RegistryRoot root) const;

  // Opens a project file: on success it becomes ProjectFilePath and gives the options and the
  // file list. A file that cannot be read, or is not a project file, changes nothing; the
  // returned text says why, in the user's terms (empty on success).
  std::string OpenProjectFile(const std::string& path);
  // OpenProjectFile(ProjectFilePath); false when it changed nothing.
  bool LoadProjectFile();
  // Writes ProjectFilePath whole or not at all; false (logged) when it cannot be written. A file
  // list that was neither loaded nor chosen (see FileListKnown) never replaces the one the file
  // holds.
  bool SaveProjectFile();
  std::string SaveError;  // the system's reason when the last save failed
  // Saves the settings, derives ProjectFilePath from the source folder box and the output file
  // name, writes the project file and records the project in the recent-projects list.
  void SaveProject();
  // As SaveProject without writing the project file.
  void RememberProject();

  // Recent projects: "History.ini" in the user's data folder.
  void LoadRecentProjects();
  void WriteRecentProjects();
  void RecordProject();
  // "Load" on the first step: opens the named recent project's file; the text says why that
  // failed (empty on success).
  std::string LoadRecentProject(const std::string& name);

  // The two folder boxes without a trailing separator, and the output file name box.
  void ReadLocationBoxes();
  // Empties the file tree and the selected-file list.
  void ClearFileSelection();
  // The ticked files of the tree become the selected-file list.
  void CollectTickedFiles();
  // The file list is the project's: loaded from its file, or chosen in this session.
  bool FileListKnown() const { return fileListKnown_; }
  // Produces the list the run uses: ProjectFiles in source-folder mode (every matching file
  // with "all files"), Selection.ExternalFiles in external-list mode. Returns the external
  // list's entries that name no file.
  std::vector<std::string> CollectFiles();
  // The list the run processes and whether its entries are relative to the source folder.
  const Attributes& RunFiles() const;
  bool UsesExternalList() const { return Options.ExternalList; }
  // After a run in source-folder mode the selected files become the files it processed.
  void RecordProcessedFiles(const std::vector<std::string>& inputFiles);

  // What a run needs: the locations, the list in use and the processing options.
  ProcessingOptions Processing() const;
  RunRequest MakeRunRequest() const;

 private:
  void SaveOrRemember(bool writeProjectFile);
  void LoadUserOrMachineSettings(bool logUserSettings);
  bool MachineDefaultsWritten() const;
  void ApplyFreshInstallDefaults();
  std::optional<std::string> ReadSetting(RegistryRoot root, const std::string& name) const;
  // Reads the history file into the list when it exists (or carries over an older one); false
  // when there is none.
  bool ReadHistoryFile();
  // Loads the list from a history file; false (logged) when it cannot be read.
  bool ReadHistoryText(const std::string& path);
  // A history file where earlier versions kept it is read and written to the user's folder.
  bool CarryOverOlderHistory();
  // The file list that ProjectFilePath holds now, when it is a readable project file.
  std::optional<Attributes> StoredFileList() const;
  bool fileListKnown_ = false;
  bool historyRead_ = false;        // the list holds the history file's entries
  bool historyUnreadable_ = false;  // an existing history file could not be read: never overwrite it
};

// The project file's two delimiter pairs (U+00B4..U+00B7 in UTF-8).
inline constexpr const char* kOptionFieldToken = "\xC2\xB4";
inline constexpr const char* kOptionRecordToken = "\xC2\xB5";
inline constexpr const char* kFileFieldToken = "\xC2\xB6";
inline constexpr const char* kFileRecordToken = "\xC2\xB7";

// The project file a command line names (double quotes removed; a relative path is taken from
// the current folder), or "" when it names none.
std::string ProjectPathFromCommandLine(const std::string& commandLine);

// The project file's text for the options and file list, and back.
std::string ProjectFileContent(const ProjectOptions& options, const Attributes& projectFiles);

}  // namespace tessary::app
