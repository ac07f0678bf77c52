/*
 * Sets up, once per process, what every fuzz harness shares: a scratch folder under the temp
 * folder named by the process id, which receives the log, and the support files. AnalyseScript
 * builds an Analysis over the caller's catalogue with a default configuration and a silent host,
 * then processes the decoded bytes as one script named fuzz.sql.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "analysis/ScriptReader.h"
#include "analysis/SourceFile.h"
#include "foundation/ErrorHandler.h"
#include "foundation/FileLocations.h"
#include "foundation/UserInterface.h"
#include "model/ProjectConfiguration.h"

namespace tessary::fuzz {

namespace {

// The scratch folder lives as long as the process.
struct Scratch {
  Scratch() : Path(std::filesystem::temp_directory_path() / ("tessary-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(Path);
    SetLogFilePath((Path / "tessary.log").string());
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload keeps a failed removal at exit from throwing out of the destructor.
    std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
};

}  // namespace

const std::string& ScratchFolder() {
  static const Scratch scratch;
  static const std::string folder = scratch.Path.string();
  return folder;
}

const SupportFiles& Support() {
  static const SupportFiles support = [] {
    // Creating the scratch folder first points the log at it before the support files load.
    ScratchFolder();
    SupportFiles files;
    if (!LoadSupportFiles(SupportFolder(), SilentHost(), files)) std::abort();  // no templates: nothing to fuzz
    return files;
  }();
  return support;
}

void AnalyseScript(const RunOptions& options, const std::string& bytes, Catalogue& catalogue) {
  ProjectConfiguration configuration;
  // The procedure collection takes the run's case rule before the analysis fills it.
  catalogue.Procs.CaseSensitive = options.CaseSensitive;
  AnalysisProgress progress;
  Analysis analysis(options, configuration, Support().Colours, catalogue, SilentHost(), progress);
  analysis.Input = {"fuzz.sql", "fuzz.sql"};
  ProcessScript(analysis, DecodeScript(bytes));
}

}  // namespace tessary::fuzz
