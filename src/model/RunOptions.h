#pragma once
// The options of one run: where it reads and writes, and what it does. The driver sets them
// before the project's configuration is read; every stage only reads them.
#include <cstdint>
#include <string>

#include "model/SqlObjects.h"

namespace tessary::inline model {

// The processing options, one per option of a project (app/ProjectOptions maps them).
struct ProcessingOptions {
  bool OverrideMode = false;
  bool ShowSourceFileName = false;
  bool CaseSensitive = false;
  bool AllowAnyUser = false;
  bool IncludeSource = false;
  bool LaunchHelp = false;
  bool ColorizeSource = false;
  int32_t TabSize = 1;  // spaces per tab character
  bool IncludeRaiseErrors = false;
  bool UseExtendedProperties = false;
  bool ClassicOutput = false;
  bool WriteSite = true;  // the folder is also a site: sidebar, index, search, call graphs
  // The kinds of objects documented; a run asked for nothing else documents procedures only.
  ObjectKindSet Objects = ObjectKindSet::ProceduresOnly();
};

// ProjectName and HelpFileName as an output file name gives them: "" -> Project, Project.chm;
// "Help.en.chm" -> Help, Help.en.chm; "Help" -> Help, Help.chm.
struct OutputNames {
  std::string ProjectName, HelpFileName;
};
OutputNames OutputNamesFor(const std::string& outputFileName);

// Why the output file name cannot name the help file (a folder separator, "..", a control character
// such as a line break, nothing before the first dot), or empty when it can. The help file and the
// project files named after it must land inside the output folder, and the name is written into
// the help project file line by line.
std::string OutputFileNameProblem(const std::string& outputFileName);

struct RunOptions : ProcessingOptions {
  std::string SourceDirectory;  // where the scripts and the project's Tessary.ini are
  std::string OutputDirectory;
  std::string ProjectName = "Project";
  std::string HelpFileName = "Project.chm";
  bool DocumentProcedures = true;  // batches that create or alter a procedure are analysed

  // Derives ProjectName and HelpFileName from the output file name as entered.
  void SetOutputFileName(const std::string& name);
};

}  // namespace tessary::model
