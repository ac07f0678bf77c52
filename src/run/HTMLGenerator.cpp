/*
 * Holds a generator's run settings and per-batch state. The constructor resets the batch state and
 * loads the support files; setters validate options or pass them on to the catalogue. Input names
 * are recorded relative to the source folder where possible. The colouring switch is one
 * process-wide atomic flag shared by every generator. Reports go to the events given, or to the
 * generator's own noEvents_ object when none is given, and questions go to the host.
 */
#include "run/HTMLGenerator.h"

#include <atomic>
#include <filesystem>

namespace tessary {

HTMLGenerator::HTMLGenerator(UserInterface* host, GeneratorEvents* events)
    : Procs(std::make_shared<ProcDetails>()), host_(host), events_(events ? events : &noEvents_) {
  ResetBatchState();
  LoadSupportFiles();
}

HTMLGenerator::~HTMLGenerator() = default;

void HTMLGenerator::SetTabSize(int32_t value) {
  // Zero or negative sizes are ignored and the old size is kept.
  if (value > 0) TabSize = value;
}

void HTMLGenerator::SetCaseSensitive(bool value) {
  CaseSensitive = value;
  Procs->CaseSensitive = value;  // the catalogue's key rule follows the run's option
}

OutputNames OutputNamesFor(const std::string& name) {
  if (name.empty()) return {"Project", "Project.chm"};
  // Only the part before the first dot names the project, and the name is kept whole as the help
  // file. "Help.v2.chm" gives project "Help"; "Guide" gives "Guide" and "Guide.chm"; an empty name
  // gives "Project".
  if (const auto dot = name.find('.'); dot != std::string::npos) return {name.substr(0, dot), name};
  return {name, name + ".chm"};
}

void HTMLGenerator::OutputFileName(const std::string& name) {
  auto names = OutputNamesFor(name);
  ProjectName = std::move(names.ProjectName);
  HelpFileName = std::move(names.HelpFileName);
}

namespace {
std::atomic<bool> g_colorizeSource{false};
}

bool HTMLGenerator::ColorizeSource() { return g_colorizeSource; }
void HTMLGenerator::SetColorizeSource(bool value) { g_colorizeSource = value; }

void HTMLGenerator::InputFileName(const std::string& relativeName) {
  CurrentInputPath = (std::filesystem::path(SourceDirectory) / relativeName).string();
  CurrentInputName = relativeName;
  InputFiles.Add(relativeName, relativeName);
}

// A listed file is named from the source folder when it lies below it (so that two files of one
// name in different folders stay apart, and positions point at the file), else by its path.
void HTMLGenerator::InputFilePath(const std::string& fullPath) {
  CurrentInputPath = fullPath;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = fs::absolute(fullPath, ec).lexically_normal();
  const fs::path folder = fs::absolute(SourceDirectory, ec).lexically_normal();
  const fs::path relative = file.lexically_relative(folder);
  // A file is below the folder when SourceDirectory is set and the relative path neither is empty
  // nor starts with "..". With folder "C:/src", "C:/src/a/x.sql" becomes "a/x.sql", while
  // "C:/other/x.sql" keeps its full path.
  const bool below = !SourceDirectory.empty() && !ec && !relative.empty() && *relative.begin() != "..";
  CurrentInputName = below ? relative.string() : fullPath;
}

void HTMLGenerator::ResetBatchState() {
  CurrentProcedure.clear();
  CurrentOverride = false;
  // Each batch gets fresh containers, so nothing gathered in a previous batch carries over; each
  // follows the current case rule.
  CurrentResultSets = std::make_shared<ResultSets>();
  CurrentResultSets->SetCaseSensitive(CaseSensitive);
  CurrentReturnValues = std::make_shared<Attributes>();
  CurrentReturnValues->SetCaseSensitive(CaseSensitive);
  CurrentExecs = std::make_shared<Attributes>();
  CurrentExecs->SetCaseSensitive(CaseSensitive);
  ChangesData = Transactional = UsesCursors = Executes = UsesTempTables = false;
  UsesExecuteSql = ExecutesDynamicSql = false;
}

MsgResult HTMLGenerator::Ask(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  // Without a host, a Yes/No question is answered Yes and any other question OK.
  if (!host_) return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
  return host_->Message(text, title, buttons, icon);
}

}  // namespace tessary
