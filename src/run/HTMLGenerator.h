#pragma once
// One run: the options, the configuration, the procedure catalogue, the per-batch analysis state
// and the lists that the output stages read. A generator lives for exactly one run.
//
// The stages are members so the run driver calls them in one place; each is defined in the
// module that owns it (analysis/, output/, run/). Analyses that the stages call are free
// functions of their modules taking the generator.
#include <cstdint>
#include <string>

#include "foundation/Attributes.h"
#include "foundation/UserInterface.h"
#include "model/ErrorDetails.h"
#include "model/LinkDetails.h"
#include "model/ParameterDetails.h"
#include "model/ProcDetails.h"
#include "model/ResultSets.h"
#include "run/GeneratorEvents.h"

namespace tessary {

// ProjectName and HelpFileName as an output file name gives them: "" -> Project, Project.chm;
// "Help.en.chm" -> Help, Help.en.chm; "Help" -> Help, Help.chm.
struct OutputNames {
  std::string ProjectName, HelpFileName;
};
OutputNames OutputNamesFor(const std::string& outputFileName);

class HTMLGenerator {
 public:
  // Loads the support files (templates, colour tables) and sets up the category lists.
  // host and events may be null (nothing is asked, nothing reported).
  explicit HTMLGenerator(UserInterface* host = nullptr, GeneratorEvents* events = nullptr);
  ~HTMLGenerator();
  HTMLGenerator(const HTMLGenerator&) = delete;
  HTMLGenerator& operator=(const HTMLGenerator&) = delete;

  // ---- Options (set before ReadConfiguration, never changed during the run) ----
  std::string SourceDirectory;
  std::string OutputDirectory;
  bool OverrideMode = false;
  bool ShowSourceFileName = false;
  bool CaseSensitive = false;
  bool AllowAnyUser = false;
  bool IncludeSource = false;
  bool LaunchHelp = false;
  int32_t TabSize = 1;
  bool DocumentProcedures = false;
  bool IncludeRaiseErrors = false;
  bool UseExtendedProperties = false;
  bool ClassicOutput = false;
  bool WriteSite = false;  // the folder is also a site: sidebar, index, search, call graphs
  void SetTabSize(int32_t value);  // 0 or less leaves it unchanged
  // Colouring of source pages is one value for the whole process; every run sets it.
  static bool ColorizeSource();
  static void SetColorizeSource(bool value);
  void SetCaseSensitive(bool value);  // also switches the catalogue's and name lists' keys
  // Derives ProjectName and HelpFileName from the output file name as entered.
  void OutputFileName(const std::string& name);
  std::string ProjectName = "Project";
  std::string HelpFileName = "Project.chm";

  // ---- Run state ----
  Attributes InputFiles;
  std::string CurrentInputPath;
  std::string CurrentInputName;
  bool ConfigurationValid = true;
  bool AbortRequested = false;
  bool StopAfterError = false;
  ProcDetailsPtr Procs;  // the catalogue
  void InputFileName(const std::string& relativeName);
  void InputFilePath(const std::string& fullPath);

  // ---- Support files and configuration ----
  std::string TemplateHHK, TemplateAt, TemplateHHC, TemplateHHP, TemplateSP;
  Attributes ColorTable, ColorProcTable, ColorSetTable, ColorGlobal, ColorSystem;
  Attributes CategoryDescriptions;
  Attributes CategoryMembers;
  Attributes AppliesToDescriptions;
  Attributes AppliesToMembers;
  std::string Overview;
  std::string NoticeText;
  std::string ProjectPageHeader;
  void LoadSupportFiles();   // called by the constructor
  void ReadConfiguration();  // Tessary.ini in SourceDirectory

  // ---- Per-batch analysis state (reset before every batch) ----
  std::string CurrentProcedure;
  bool CurrentOverride = false;
  ResultSetsPtr CurrentResultSets;
  AttributesPtr CurrentReturnValues;
  AttributesPtr CurrentExecs;
  bool ChangesData = false;
  bool Transactional = false;
  bool UsesCursors = false;
  bool Executes = false;
  bool UsesTempTables = false;
  bool UsesExecuteSql = false;
  bool ExecutesDynamicSql = false;
  void ResetBatchState();

  // ---- Input stage ----
  void ProcessFile();

  // ---- Lists the output stages fill and read ----
  Attributes ExampleList;
  Attributes OutputFiles;
  Attributes FailedObjects;
  bool Compiled = false;  // the help compiler was run and produced the help file

  // ---- Output stages, in the order the run calls them ----
  void WriteOutput();
  void WriteHHC();
  void WriteHHK();
  void WriteHHP();
  void WriteDefault();
  void WriteAppliesTo();
  void CompileOutput();
  void RemoveTemporaryFiles();
  void DisplayOutput();

  // ---- Host and events ----
  UserInterface* Host() const { return host_; }
  GeneratorEvents& Events() { return *events_; }
  void Yield() {
    if (host_) host_->Yield();
  }
  MsgResult Ask(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon);

 private:
  UserInterface* host_;
  GeneratorEvents* events_;
  GeneratorEvents noEvents_;
};

}  // namespace tessary
