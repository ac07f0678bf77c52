/*
 * Implements the lint, diff and Markdown commands on top of RunProject, whose callback receives
 * the run state, project and summary. Lint layers its settings from the source folder's lint file,
 * then the project file, then the command line. It lints the catalogue, writes text, JSON or
 * SARIF, and turns findings or low coverage into a failing exit status. Diff reads each side
 * either as a JSON catalogue or by analysing a folder, in both cases through the JSON form, and
 * compares the two. The Markdown build prepares and locks the output folder before writing the
 * site.
 */
#include "cli/CiCommands.h"

#include <cstdio>
#include <filesystem>

#include "app/LintSettings.h"
#include "cli/Commands.h"
#include "foundation/FileIO.h"
#include "output/CatalogueJson.h"
#include "output/CatalogueReading.h"
#include "output/DiffReport.h"
#include "output/LintReport.h"
#include "output/MarkdownSite.h"
#include "output/ProcedurePages.h"
#include "run/RunDriver.h"

namespace tessary::cli {

namespace fs = std::filesystem;

namespace {

// The read limits are 1 MiB for settings files and 1 GiB for catalogue files; ReadSide's message
// quotes the second figure.
constexpr std::uintmax_t kMaxSettingsFile = 1u << 20;
constexpr std::uintmax_t kMaxCatalogueFile = 1u << 30;

// What --enable and --disable accept.
std::vector<std::string> RuleNames() {
  std::vector<std::string> names{"all"};
  for (const auto& info : LintRules()) names.push_back(info.Name);
  return names;
}

// Settings from .tessary-lint in the source folder, then the project file's [lint] section, then
// the command line. Returns the problems found in the files.
std::vector<std::string> LoadLintSettings(const LintOptions& options, const Project& project, LintSettings& settings) {
  std::vector<std::string> problems;
  const auto apply = [&](const std::vector<std::string>& found) {
    problems.insert(problems.end(), found.begin(), found.end());
  };
  const fs::path lintFile = fs::path(project.SourceFolder) / kLintFileName;
  std::error_code ec;
  // With an empty SourceFolder the path would be relative to the current folder, so the lint file
  // is looked for only when a folder is set.
  if (!project.SourceFolder.empty() && fs::is_regular_file(lintFile, ec)) {
    if (const auto text = ReadWholeFile(lintFile.string(), kMaxSettingsFile))
      apply(ApplyLintLines(*text, lintFile.string(), settings));
    else
      problems.push_back(lintFile.string() + ": cannot be read");
  }
  // An unreadable project file adds no problem here; only text that could be read is applied.
  if (!options.Run.Project.empty())
    if (const auto text = ReadWholeFile(options.Run.Project, kMaxSettingsFile))
      apply(ApplyProjectLintSection(*text, options.Run.Project, settings));
  // Enables are applied before disables, so a rule named in both ends up disabled. The command
  // line overrides both files.
  for (const auto& name : options.Enable) settings.Set(name, true);
  for (const auto& name : options.Disable) settings.Set(name, false);
  if (options.Werror) settings.Werror = true;
  // FailUnder replaces the file setting only when it is given on the command line.
  if (options.FailUnder) settings.FailUnder = options.FailUnder;
  return problems;
}

// The folder the findings' files are shown from: the source folder as given, or the project's,
// relative to the current folder when it lies below it.
std::string DisplayRoot(const LintOptions& options, const Project& project) {
  if (!options.Run.Source.empty()) return options.Run.Source;
  std::error_code ec;
  const fs::path relative = fs::path(project.SourceFolder).lexically_relative(fs::current_path(ec));
  // The project's folder is kept whole when the current folder cannot be read or the project's
  // folder lies outside it. From /work, /work/db/sql shows as db/sql, and /srv/sql stays as it is.
  if (ec || relative.empty() || *relative.begin() == "..") return project.SourceFolder;
  return relative.string();
}

std::string Percent(double value) {
  char text[32];
  // The value gets one decimal and a percent sign, so 87.26 gives 87.3%.
  std::snprintf(text, sizeof text, "%.1f%%", value);
  return text;
}

int Lint(const LintOptions& options, const RunState& run, const Project& project, std::ostream& out,
         std::ostream& err) {
  LintSettings settings;
  // Any settings problem stops the command with the usage status before anything is linted or
  // written.
  if (const auto problems = LoadLintSettings(options, project, settings); !problems.empty()) {
    for (const auto& problem : problems) err << "tessary: " << problem << "\n";
    return kExitUsage;
  }
  const LintResult result = tessary::Lint(run.Catalogue.Procs, run.Catalogue.Objects, settings.Rules);
  const LintReportContext context{DisplayRoot(options, project), TESSARY_VERSION};
  if (options.Format == "json")
    out << LintJson(result, context).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  else if (options.Format == "sarif")
    out << LintSarif(result, context).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  else
    out << LintText(result, context);
  // Both checks run and each can report. If either one fails the status is kExitFailed, and the
  // report has already been written by then.
  int status = kExitDone;
  if (settings.Werror && !result.Findings.empty()) {
    err << "tessary: " << result.Findings.size() << " findings, and warnings are errors (--werror).\n";
    status = kExitFailed;
  }
  const double coverage = result.DocumentationCoverage.Overall().Percent();
  if (settings.FailUnder && coverage < *settings.FailUnder) {
    err << "tessary: documentation coverage " << Percent(coverage) << " is below " << Percent(*settings.FailUnder)
        << " (--fail-under).\n";
    status = kExitFailed;
  }
  return status;
}

// One side of a diff: its procedures and other objects.
struct DiffSide {
  ProcDetailsPtr Procs;
  ObjectDetails Objects;
};

void SideFromJson(const nlohmann::json& document, bool caseSensitive, DiffSide& side) {
  side.Procs = CatalogueFromJson(document, caseSensitive);
  ObjectsFromJson(document, side.Objects);
}

// One side of a diff: an analyze JSON file, or a source folder analysed with the diff's options.
// Returns the exit status of reading it; the side is set when it is kExitDone.
int ReadSide(const DiffOptions& options, const std::string& path, DiffSide& side, std::ostream& err) {
  // The diff's analysis options decide case sensitivity for both sides, whether a side is a folder
  // or a file.
  const bool caseSensitive = options.Analysis.Processing.CaseSensitive;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    CliOptions analysis = options.Analysis;
    analysis.Source = path;
    // A folder side is analysed with All set, so every file counts whatever selection the options
    // hold.
    analysis.All = true;
    return RunProject(analysis, false, err, [&](RunState& run, const Project&, const RunSummary&) {
      // Through the JSON form, so that a folder and the catalogue analyze writes for it compare alike.
      LinkCalledProcedures(run.Catalogue.Procs);
      SideFromJson(CatalogueToJson(run.Catalogue, false), caseSensitive, side);
      return kExitDone;
    });
  }
  // Existence is checked after the directory test, so a missing path gets its own message instead
  // of a read failure.
  if (!fs::exists(path, ec)) return Fail(err, "'" + path + "' is neither a catalogue file nor a source folder.");
  const auto text = ReadWholeFile(path, kMaxCatalogueFile);
  if (!text) return Fail(err, "'" + path + "' cannot be read (or is larger than 1 GiB).");
  try {
    SideFromJson(nlohmann::json::parse(*text), caseSensitive, side);
    return kExitDone;
  } catch (const nlohmann::json::exception& e) {
    return Fail(err, "'" + path + "' is not JSON: " + e.what());
  } catch (const std::exception& e) {
    return Fail(err, "'" + path + "' is not a catalogue written by tessary analyze: " + e.what());
  }
}

}  // namespace

void AddLintOptions(CLI::App& command, LintOptions& options) {
  AddRunOptions(command, options.Run);
  const char* group = "Lint";
  command.add_option("--format", options.Format, "Output: text (compiler-style lines), json or sarif")
      ->check(CLI::IsMember({"text", "json", "sarif"}))
      ->default_str("text")
      ->group(group);
  command.add_option("--enable", options.Enable, "Check this rule, or all (repeat, or separate with commas)")
      ->delimiter(',')
      ->check(CLI::IsMember(RuleNames()))
      ->type_name("RULE")
      ->group(group);
  command.add_option("--disable", options.Disable, "Do not check this rule, or all (repeat, or separate with commas)")
      ->delimiter(',')
      ->check(CLI::IsMember(RuleNames()))
      ->type_name("RULE")
      ->group(group);
  command.add_flag("--werror", options.Werror, "Findings fail the run (exit 1)")->group(group);
  // A value of 0 still sets FailUnder, but no coverage can be below it.
  command.add_option("--fail-under", options.FailUnder, "Fail when the overall documentation coverage is lower")
      ->check(CLI::Range(0.0, 100.0))
      ->type_name("PCT")
      ->group(group);
}

void AddDiffOptions(CLI::App& command, DiffOptions& options) {
  // Both positional arguments are required, old before new.
  command.add_option("old", options.Old, "The earlier version: a catalogue from tessary analyze, or a source folder")
      ->required();
  command.add_option("new", options.New, "The later version: a catalogue from tessary analyze, or a source folder")
      ->required();
  AddAnalysisOptions(command, options.Analysis);
  const char* group = "Diff";
  command.add_option("--format", options.Format, "Output: text, markdown (for a merge-request comment) or json")
      ->check(CLI::IsMember({"text", "markdown", "json"}))
      ->default_str("text")
      ->group(group);
  command.add_flag("--fail-on-breaking", options.FailOnBreaking, "Exit 1 when a change breaks callers")->group(group);
}

int RunLint(const LintOptions& options, std::ostream& out, std::ostream& err) {
  return RunProject(options.Run, false, err, [&](RunState& run, const Project& project, const RunSummary&) {
    return Lint(options, run, project, out, err);
  });
}

int RunDiff(const DiffOptions& options, std::ostream& out, std::ostream& err) {
  DiffSide oldSide, newSide;
  // The old side is read first, and the first side that fails ends the command with its status
  // before any comparison.
  if (const int status = ReadSide(options, options.Old, oldSide, err); status != kExitDone) return status;
  if (const int status = ReadSide(options, options.New, newSide, err); status != kExitDone) return status;
  // This is reached only when both sides returned kExitDone, which is when ReadSide has set them.
  const auto changes = DiffCatalogues(*oldSide.Procs, oldSide.Objects, *newSide.Procs, newSide.Objects);
  if (options.Format == "json")
    out << DiffJson(changes).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  else if (options.Format == "markdown")
    out << DiffMarkdown(changes);
  else
    out << DiffText(changes);
  // Breaking changes fail the command only with --fail-on-breaking; the report is written either
  // way.
  return options.FailOnBreaking && AnyBreaking(changes) ? kExitFailed : kExitDone;
}

int RunMarkdownBuild(const CliOptions& options, std::ostream& err) {
  return RunProject(options, false, err, [&](RunState& state, const Project& project, const RunSummary& run) {
    // The folder is prepared before it is locked, and both steps happen before any page is built.
    if (const std::string problem = PrepareOutputFolder(project.OutputFolder); !problem.empty())
      return Fail(err, problem);
    FolderLock lock;
    if (const std::string problem = LockOutputFolder(lock, project.OutputFolder, options, err); !problem.empty())
      return Fail(err, problem);
    // Links are resolved before see-also references are validated and before the site is built
    // from the catalogue.
    LinkCatalogue(state.Catalogue, run.Request.Jobs);
    ValidateSeeAlso(state.Catalogue.Procs);
    const auto files = MarkdownSite(
        {OutputNamesFor(run.Request.OutputFileName).ProjectName, state.Configuration.Overview, &state.Catalogue.Procs,
         &state.Configuration.AppliesToDescriptions, &state.Catalogue.AppliesToMembers, &state.Catalogue.Objects});
    if (const std::string problem = WriteMarkdownSite(files, project.OutputFolder); !problem.empty())
      return Fail(err, problem);
    // The report names README.md in the output folder, and --quiet suppresses it.
    if (!options.Quiet) ReportWritten(err, (fs::path(project.OutputFolder) / "README.md").string(), run);
    return kExitDone;
  });
}

}  // namespace tessary::cli
