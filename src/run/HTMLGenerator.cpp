#include "run/HTMLGenerator.h"

#include <filesystem>

namespace tessary {

HTMLGenerator::HTMLGenerator(UserInterface* host, GeneratorEvents* events)
    : Procs(std::make_shared<ProcDetails>()), host_(host), events_(events ? events : &noEvents_) {
  ResetBatchState();
  LoadSupportFiles();
}

HTMLGenerator::~HTMLGenerator() = default;

void HTMLGenerator::SetTabSize(int32_t value) {
  if (value > 0) TabSize = value;
}

void HTMLGenerator::SetCaseSensitive(bool value) { CaseSensitive = value; }

void HTMLGenerator::OutputFileName(const std::string& name) {
  if (name.empty()) {
    ProjectName = "Project";
    HelpFileName = "Project.chm";
  } else if (const auto dot = name.find('.'); dot != std::string::npos) {
    ProjectName = name.substr(0, dot);
    HelpFileName = name;
  } else {
    ProjectName = name;
    HelpFileName = name + ".chm";
  }
}

void HTMLGenerator::InputFileName(const std::string& relativeName) {
  CurrentInputPath = (std::filesystem::path(SourceDirectory) / relativeName).string();
  CurrentInputName = relativeName;
  InputFiles.Add(relativeName, relativeName);
}

void HTMLGenerator::InputFilePath(const std::string& fullPath) {
  CurrentInputPath = fullPath;
  CurrentInputName = std::filesystem::path(fullPath).filename().string();
}

void HTMLGenerator::ResetBatchState() {
  CurrentProcedure.clear();
  CurrentOverride = false;
  CurrentResultSets = std::make_shared<ResultSets>();
  CurrentReturnValues = std::make_shared<Attributes>();
  CurrentReturnValues->SetCaseSensitive(CaseSensitive);
  CurrentExecs = std::make_shared<Attributes>();
  CurrentExecs->SetCaseSensitive(CaseSensitive);
  ChangesData = Transactional = UsesCursors = Executes = UsesTempTables = false;
  UsesExecuteSql = ExecutesDynamicSql = false;
}

MsgResult HTMLGenerator::Ask(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  if (!host_) return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::OK;
  return host_->Message(text, title, buttons, icon);
}

}  // namespace tessary
