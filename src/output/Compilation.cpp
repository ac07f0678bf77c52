#include "output/Compilation.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "foundation/ErrorHandler.h"
#include "foundation/Registry.h"
#include "foundation/VbText.h"
#include "output/OutputFiles.h"
#include "output/ProcedurePages.h"
#include "output/ProcessRunner.h"
#include "run/HTMLGenerator.h"

namespace fs = std::filesystem;

namespace tessary {
namespace {

constexpr int32_t kCompileFailed = 50100;
constexpr const char* kSettingsKey = "SOFTWARE\\Morvane\\Tessary";

std::optional<std::string> g_compilerFolder;  // set once per process

bool HoldsCompiler(const std::string& folder) {
  std::error_code ec;
  const fs::path candidate = fs::path(folder) / kHelpCompilerName;
  return fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0;
}

// One settings source: the folder it names when that folder holds the compiler.
std::optional<std::string> FromSettings(RegistryRoot root, const char* key, const char* value,
                                        const std::string& missingLog, const std::string& wrongLog) {
  const auto folder = ReadRegistryValue(root, key, value);
  if (!folder || folder->empty()) {
    WriteLog(missingLog, LogAlways);
    return std::nullopt;
  }
  if (HoldsCompiler(*folder)) return folder;
  WriteLog(wrongLog + *folder + "], but " + kHelpCompilerName + " was not found.", LogAlways);
  return std::nullopt;
}

std::optional<std::string> FromPath() {
  const std::string found = FindOnPath(kHelpCompilerName);
  if (!found.empty()) return fs::path(found).parent_path().string();
  WriteLog(std::string("The help compiler ") + kHelpCompilerName + " was not found on PATH.", LogAlways);
  return std::nullopt;
}

std::string CompiledFilePath(const HTMLGenerator& gen) { return OutputPath(gen, vb::Trim(gen.HelpFileName)); }

std::optional<fs::file_time_type> LastWrite(const std::string& path) {
  std::error_code ec;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return time;
}

// Why a finished compilation produced no help file, or empty when it did.
std::string CompilationFault(const ProcessResult& run, const std::string& chm,
                             const std::optional<fs::file_time_type>& before) {
  if (!run.Started) return "the help compiler could not be started (" + run.ErrorText + ")";
  if (run.ExitStatus != 0) return "the help compiler ended with exit status " + std::to_string(run.ExitStatus);
  std::error_code ec;
  const auto after = LastWrite(chm);
  if (!after || !fs::is_regular_file(chm, ec) || fs::file_size(chm, ec) == 0) {
    return "the help compiler did not write the help file";
  }
  if (before && *after == *before) return "the help compiler did not replace the help file";
  return {};
}

// The end of the compiler's output, which is where it names what went wrong.
std::string OutputTail(const std::string& output) {
  constexpr size_t kTail = 2000;
  const std::string tail = output.size() > kTail ? output.substr(output.size() - kTail) : output;
  return vb::Replace(tail, "\n", "\r\n");
}

void GrantAnyUser(const std::string& chm) {
  std::error_code ec;  // failures of this step are ignored
  fs::permissions(chm,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                      fs::perms::others_read | fs::perms::others_write,
                  fs::perm_options::add, ec);
}

// A help file that this run did not build must not pass for the pages it just wrote.
void RemoveStaleHelpFile(const std::string& chm) {
  std::error_code ec;
  if (fs::remove(chm, ec))
    WriteLog("The help file [" + chm + "] of an earlier run was removed: this run did not build a new one.", LogAlways);
}

[[noreturn]] void FailCompilation(HTMLGenerator& gen, const std::string& chm, const std::string& text,
                                  const std::string& reason) {
  RemoveStaleHelpFile(chm);
  gen.Ask(text, "Compilation Error", MsgButtons::OK, MsgIcon::Critical);
  RaiseError(kCompileFailed, "HTMLGenerator", "HTMLGenerator::CompileOutput::" + reason);
}

// Without a compiler the pages are all there is: the user learns how to get the help file.
void ReportMissingCompiler(HTMLGenerator& gen, const std::string& chm) {
  RemoveStaleHelpFile(chm);
  WriteLog(std::string("The help compiler ") + kHelpCompilerName + " was not found; the help file [" + chm +
               "] was not built.",
           LogAlways);
  gen.Ask(std::string("The help compiler ") + kHelpCompilerName +
              " is not installed on this system, so the pages were written but not compiled into the help file " + chm +
              ".\r\n\r\nTo install it: " + HelpCompilerInstallHint() +
              "\r\n\r\nThe pages can be read in a web browser from " + OutputPath(gen, "default.html") + ".",
          "Compilation Error - Missing Help Compiler", MsgButtons::OK, MsgIcon::Critical);
}

}  // namespace

std::string FindHelpCompiler() {
  auto folder = FromSettings(RegistryRoot::CurrentUser, "Software\\Microsoft\\HTML Help Workshop", "InstallDir",
                             "Current User can not compile HTML Help Files. Verifing system setup.  Error code is: ",
                             "User has InstallDir set to [");
  if (!folder) {
    folder =
        FromSettings(RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\hhw.exe",
                     "Path", "User can not compile HTML Help Files.  Error code is: ", "User has Path set to [");
  }
  if (!folder) folder = FromPath();
  g_compilerFolder = folder.value_or("");
  return *g_compilerFolder;
}

std::string HelpCompilerFolder() { return g_compilerFolder ? *g_compilerFolder : FindHelpCompiler(); }

void SetHelpCompilerFolder(const std::string& folder) { g_compilerFolder = folder; }

std::string HelpCompilerInstallHint() {
  return FindOnPath("apt").empty() ? "install the package fp-utils (the Free Pascal utilities)"
                                   : "sudo apt install fp-utils";
}

void HTMLGenerator::CompileOutput() {
  Compiled = false;
  const std::string chm = CompiledFilePath(*this);
  const std::string folder = HelpCompilerFolder();
  if (folder.empty()) return ReportMissingCompiler(*this, chm);
  const std::string project = OutputPath(*this, vb::Trim(ProjectName) + ".hhp");
  const auto before = LastWrite(chm);
  // The compiler takes most of a large build: what it prints is shown as it comes, and the user
  // may stop it.
  ProcessWatch watch;
  watch.OutputLine = [this](const std::string& line) { Events().CompilerOutput(line); };
  watch.StopRequested = [this] {
    Events().CompilerRunning();
    return StopCompilerRequested;
  };
  // chmcmd writes the compiled file relative to its working folder.
  const ProcessResult run = CurrentProcessRunner().RunAndWait(
      {(fs::path(folder) / kHelpCompilerName).string(), project}, OutputDirectory, watch);
  if (!run.Output.empty()) WriteLog("Help compiler output: " + run.Output, LogAlways);
  if (run.Stopped) {
    RemoveStaleHelpFile(chm);
    WriteLog("The help compiler was stopped; the help file [" + chm + "] was not built.", LogAlways);
    return;
  }
  const std::string fault = CompilationFault(run, chm, before);
  if (!fault.empty()) {
    FailCompilation(*this, chm,
                    "Tessary was unable to compile the generated help into the file " + chm + ": " + fault +
                        ".\r\n\r\n" + OutputTail(run.Output),
                    "The help file [" + chm + "] was not built: " + fault + ".");
  }
  if (AllowAnyUser) GrantAnyUser(chm);
  Compiled = true;
  // Pages that could not be written were reported when they failed; the help file is built
  // without them, and the run must not pass for complete.
  if (FailedObjects.Count() > 0) {
    RaiseError(kCompileFailed, "HTMLGenerator",
               "HTMLGenerator::CompileOutput::The help file [" + chm +
                   "] was built without the pages of: " + FailedObjectNames(FailedObjects) + ".");
  }
}

void HTMLGenerator::RemoveTemporaryFiles() {
  for (const auto& item : OutputFiles) {
    Yield();
    std::error_code ec;  // a file that cannot be deleted is skipped
    fs::remove(item->Value, ec);
  }
}

void HTMLGenerator::DisplayOutput() {
  if (!LaunchHelp || !Compiled) return;
  try {
    const std::string viewer = ReadRegistryValue(RegistryRoot::CurrentUser, kSettingsKey, "HelpViewer").value_or("");
    const ProcessResult run =
        CurrentProcessRunner().StartDetached({viewer.empty() ? "xdg-open" : viewer, CompiledFilePath(*this)});
    if (!run.Started) RaiseError(kCompileFailed, "HTMLGenerator", "Unable to open the help viewer: " + run.ErrorText);
  } catch (...) {
    RethrowWithPrefix("HTMLGenerator::DisplayOutput::");
  }
}

}  // namespace tessary
