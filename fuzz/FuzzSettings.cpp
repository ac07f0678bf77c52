// The files a user may receive from someone else or find damaged: the first byte picks which one
// the rest of the input stands for (a project file, Tessary.ini, History.ini or the settings
// store's settings.json), and it is read as the program reads it.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "analysis/ScriptReader.h"
#include "app/Project.h"
#include "app/RecentProjects.h"
#include "foundation/Registry.h"
#include "foundation/UserInterface.h"
#include "model/ProjectConfiguration.h"
#include "run/ProjectConfiguration.h"

using namespace tessary;

namespace {

std::string WriteScratch(const std::string& name, const std::string& text) {
  const std::string path = fuzz::ScratchFolder() + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

void ProjectFile(const std::string& text) {
  Project project;
  (void)project.OpenProjectFile(WriteScratch("input.Tessary", text));
}

void Configuration(const std::string& text) {
  ProjectConfiguration configuration;
  ReadConfigurationFrom(text, fuzz::Support().Colours, SilentHost(), configuration);
}

void History(const std::string& text) {
  MRUFiles files;
  files.SetFileList(DecodeScript(text));
  (void)files.FileList();
}

void Settings(const std::string& text) {
  WriteScratch("config/tessary/settings.json", text);
  for (const char* name : {"MaxFileListCount", "HelpViewer", "LoadDirectory"})
    (void)ReadRegistryValue(RegistryRoot::CurrentUser, kSettingsKey, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::Support();
    setenv("XDG_CONFIG_HOME", (fuzz::ScratchFolder() + "/config").c_str(), 1);
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const std::string text = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      ProjectFile(text);
      break;
    case 1:
      Configuration(text);
      break;
    case 2:
      History(text);
      break;
    default:
      Settings(text);
      break;
  }
  return 0;
}
