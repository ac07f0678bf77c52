#include "output/Compilation.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/FileIO.h"
#include "foundation/Registry.h"
#include "foundation/VbText.h"
#include "output/ProcedurePages.h"

namespace fs = std::filesystem;

namespace tessary::inline output {
namespace {

constexpr int32_t kCompileFailed = 50100;
constexpr const char* kSettingsKey = "SOFTWARE\\Morvane\\Tessary";

std::optional<std::string> g_compilerFolder;  // set once per process
// Whether the compiler in g_compilerFolder can skip scanning the pages; asked on first use.
std::optional<bool> g_skipsHtmlScan;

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

std::string CompiledFileName(const RunOptions& options) { return vb::Trim(options.HelpFileName); }

std::string CompiledFilePath(const RunOptions& options) {
  return OutputPath(options.OutputDirectory, CompiledFileName(options));
}

// Why a finished compilation produced no help file, or empty when it did. The compiler writes a
// temporary file that this run made empty.
std::string CompilationFault(const ProcessResult& run, const std::string& written) {
  if (!run.Started) return "the help compiler could not be started (" + run.ErrorText + ")";
  if (run.ExitStatus != 0) return "the help compiler ended with exit status " + std::to_string(run.ExitStatus);
  std::error_code ec;
  if (!fs::is_regular_file(written, ec) || fs::file_size(written, ec) == 0)
    return "the help compiler did not write the help file";
  return {};
}

// The help project with its compiled file renamed: the compiler writes the help file under a
// temporary name, which takes the real one only once it is complete.
std::string WithCompiledFile(const std::string& project, const std::string& compiledFile) {
  const std::string key = "Compiled file=";
  for (size_t line = 0; line < project.size();) {
    size_t end = project.find('\n', line);
    if (end == std::string::npos) end = project.size();
    if (vb::EqualsNoCase(project.substr(line, key.size()), key)) {
      size_t valueEnd = end;
      if (valueEnd > line && project[valueEnd - 1] == '\r') --valueEnd;
      return project.substr(0, line + key.size()) + compiledFile + project.substr(valueEnd);
    }
    line = end + 1;
  }
  const size_t options = vb::InStr(project, "[OPTIONS]", vb::Compare::Text);
  const size_t after = options == 0 ? std::string::npos : project.find('\n', options);
  if (after == std::string::npos) return "[OPTIONS]\r\n" + key + compiledFile + "\r\n" + project;
  return project.substr(0, after + 1) + key + compiledFile + "\r\n" + project.substr(after + 1);
}

// Temporary files of the output folder that go when the compilation ends, however it ends.
struct TemporaryFiles {
  std::vector<std::string> Paths;
  ~TemporaryFiles() {
    std::error_code ec;
    for (const std::string& path : Paths) fs::remove(path, ec);
  }
  std::string Add(const std::string& path, const std::string& folder) {
    if (path.empty())
      RaiseError(kCompileFailed, "HTMLGenerator",
                 "Unable to make a temporary file in [" + folder + "]: " + std::string(std::strerror(errno)));
    Paths.push_back(path);
    return path;
  }
};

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

// The project file lists every page, so a compiler that can skip scanning the pages for further
// files and links is told to: the help file is the same, and the scan is most of its time.
std::vector<std::string> CompilerCommand(ProcessRunner& runner, const std::string& compiler,
                                         const std::string& project) {
  constexpr const char* kNoHtmlScan = "--no-html-scan";
  if (!g_skipsHtmlScan) {
    const ProcessResult options = runner.RunAndWait({compiler, "--help"}, "", {});
    g_skipsHtmlScan = options.Started && options.Output.find(kNoHtmlScan) != std::string::npos;
  }
  if (*g_skipsHtmlScan) return {compiler, kNoHtmlScan, project};
  return {compiler, project};
}

// A help file that this run did not build must not pass for the pages it just wrote.
void RemoveStaleHelpFile(OutputLists& lists, const std::string& chm) {
  if (RemoveOutputFile(lists, chm))
    WriteLog("The help file [" + chm + "] of an earlier run was removed: this run did not build a new one.", LogAlways);
}

[[noreturn]] void FailCompilation(OutputLists& lists, UserInterface& host, const std::string& chm,
                                  const std::string& text, const std::string& reason) {
  RemoveStaleHelpFile(lists, chm);
  host.Message(text, "Compilation Error", MsgButtons::OK, MsgIcon::Critical);
  RaiseError(kCompileFailed, "HTMLGenerator", "HTMLGenerator::CompileOutput::" + reason);
}

// Without a compiler the pages are all there is: the user learns how to get the help file.
void ReportMissingCompiler(const RunOptions& options, OutputLists& lists, UserInterface& host,
                           const std::string& chm) {
  RemoveStaleHelpFile(lists, chm);
  WriteLog(std::string("The help compiler ") + kHelpCompilerName + " was not found; the help file [" + chm +
               "] was not built.",
           LogAlways);
  host.Message(std::string("The help compiler ") + kHelpCompilerName +
                   " is not installed on this system, so the pages were written but not compiled into the help file " +
                   chm + ".\r\n\r\nTo install it: " + HelpCompilerInstallHint() +
                   "\r\n\r\nThe pages can be read in a web browser from " +
                   OutputPath(options.OutputDirectory, "default.html") + ".",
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
  SetHelpCompilerFolder(folder.value_or(""));
  return *g_compilerFolder;
}

std::string HelpCompilerFolder() { return g_compilerFolder ? *g_compilerFolder : FindHelpCompiler(); }

void SetHelpCompilerFolder(const std::string& folder) {
  g_compilerFolder = folder;
  g_skipsHtmlScan.reset();
}

std::string HelpCompilerInstallHint() {
  return FindOnPath("apt").empty() ? "install the package fp-utils (the Free Pascal utilities)"
                                   : "sudo apt install fp-utils";
}

void CompileOutput(const RunOptions& options, OutputLists& lists, UserInterface& host, ProcessRunner& runner,
                   const ProcessWatch& watch) {
  lists.Compiled = false;
  const std::string& directory = options.OutputDirectory;
  const std::string chm = ClaimOutputFile(lists, directory, CompiledFileName(options));
  const std::string folder = HelpCompilerFolder();
  if (folder.empty()) return ReportMissingCompiler(options, lists, host, chm);
  const std::string project = OutputPath(directory, vb::Trim(options.ProjectName) + ".hhp");
  constexpr std::uintmax_t kLargestProject = 1u << 30;
  const auto projectText = ReadWholeFile(project, kLargestProject);
  if (!projectText) RaiseError(kCompileFailed, "HTMLGenerator", "Unable to read the help project [" + project + "].");
  TemporaryFiles temporary;
  const std::string written = temporary.Add(NewTemporaryFile(directory), directory);
  const std::string temporaryProject = temporary.Add(NewTemporaryFile(directory, ".hhp"), directory);
  WriteTextFile(temporaryProject, WithCompiledFile(*projectText, fs::path(written).filename().string()));
  // What the compiler says names the files the user knows, not the temporary ones.
  const auto ownNames = [&](const std::string& text) {
    return vb::Replace(vb::Replace(text, temporaryProject, project), fs::path(written).filename().string(),
                       CompiledFileName(options));
  };
  ProcessWatch told = watch;
  if (watch.OutputLine) told.OutputLine = [&](const std::string& line) { watch.OutputLine(ownNames(line)); };
  // chmcmd writes the compiled file relative to its working folder.
  ProcessResult run =
      runner.RunAndWait(CompilerCommand(runner, (fs::path(folder) / kHelpCompilerName).string(), temporaryProject),
                        directory, told);
  run.Output = ownNames(run.Output);
  if (!run.Output.empty()) WriteLog("Help compiler output: " + run.Output, LogAlways);
  if (run.Stopped) {
    RemoveStaleHelpFile(lists, chm);
    WriteLog("The help compiler was stopped; the help file [" + chm + "] was not built.", LogAlways);
    return;
  }
  const std::string fault = CompilationFault(run, written);
  if (!fault.empty()) {
    FailCompilation(lists, host, chm,
                    "Tessary was unable to compile the generated help into the file " + chm + ": " + fault +
                        ".\r\n\r\n" + OutputTail(run.Output),
                    "The help file [" + chm + "] was not built: " + fault + ".");
  }
  PlaceOutputFile(lists, directory, written, CompiledFileName(options));
  if (options.AllowAnyUser) GrantAnyUser(chm);
  lists.Compiled = true;
  // Pages that could not be written were reported when they failed; the help file is built
  // without them, and the run must not pass for complete.
  if (lists.FailedObjects.Count() > 0) {
    RaiseError(kCompileFailed, "HTMLGenerator",
               "HTMLGenerator::CompileOutput::The help file [" + chm +
                   "] was built without the pages of: " + FailedObjectNames(lists.FailedObjects) + ".");
  }
}

void RemoveTemporaryFiles(OutputLists& lists, UserInterface& host) {
  for (const auto& item : lists.OutputFiles) {
    host.Yield();
    RemoveOutputFile(lists, item->Value);  // a file that cannot be deleted is skipped
  }
  SaveOutputRecord(lists);
}

void DisplayOutput(const RunOptions& options, const OutputLists& lists, ProcessRunner& runner) {
  if (!options.LaunchHelp || !lists.Compiled) return;
  WithPrefix("HTMLGenerator::DisplayOutput::", [&] {
    const std::string viewer = ReadRegistryValue(RegistryRoot::CurrentUser, kSettingsKey, "HelpViewer").value_or("");
    const ProcessResult run = runner.StartDetached({viewer.empty() ? "xdg-open" : viewer, CompiledFilePath(options)});
    if (!run.Started) RaiseError(kCompileFailed, "HTMLGenerator", "Unable to open the help viewer: " + run.ErrorText);
  });
}

}  // namespace tessary::output
