/*
 * Registers the build and analyze options with CLI11, binding each to a field of CliOptions and
 * sorting them into the Input, Output, Processing and Run help groups. AddRunOptions adds the
 * project argument and every input, output and processing option. AddAnalysisOptions adds only the
 * file mask and the processing options that change the catalogue, without the page-shaping ones.
 * Both store the subcommand in options.Command so that Given can later tell an option the user
 * gave from its default.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <thread>

#include "model/RunOptions.h"

namespace tessary::cli {

// hardware_concurrency may return 0 when the count is unknown; the max makes that 1, while 8 cores
// give 8.
int32_t DefaultJobs() { return static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency())); }

// Built once on first call and returned by reference; its order is the order TypeNames lists the
// names in.
const std::vector<std::pair<std::string, std::string>>& FileTypes() {
  static const std::vector<std::pair<std::string, std::string>> types = {
      {"sql", ".sql"}, {"sp", ".sp"},       {"ssq", ".ssq"}, {"tsq", ".tsq"},
      {"txt", ".txt"}, {"query", ".query"}, {"db", ".db"}};
  return types;
}

namespace {

// Only the names, for the IsMember check on --types.
std::vector<std::string> TypeNames() {
  std::vector<std::string> names;
  for (const auto& [name, ext] : FileTypes()) names.push_back(name);
  return names;
}

// Which files of a folder are read.
void AddMaskOptions(CLI::App& c, CliOptions& o) {
  const char* group = "Input";
  c.add_flag("--recurse", o.Recurse, "Look in sub-folders of the source folder too")->group(group);
  // The delimiter splits "sql,sp" into two entries, each checked against the names without regard
  // to case; default_str only sets the default shown in help, the actual default being the Types
  // initializer.
  c.add_option("--types", o.Types, "File types to read, comma-separated: sql,sp,ssq,tsq,txt,db,query")
      ->delimiter(',')
      ->check(CLI::IsMember(TypeNames(), CLI::ignore_case))
      ->type_name("TYPES")
      ->default_str("sql")
      ->group(group);
  c.add_option("--ext", o.Extension, "A further file extension to read, such as .prc")->type_name("EXT")->group(group);
}

void AddInputOptions(CLI::App& c, CliOptions& o) {
  const char* group = "Input";
  c.add_option("--source", o.Source, "Folder of the SQL script files")->type_name("DIR")->group(group);
  auto* files =
      c.add_option("--files", o.Files, "Files to read, relative to the source folder")->type_name("FILE")->group(group);
  auto* all = c.add_flag("--all", o.All, "Read every file of the source folder that matches the types (the default)")
                  ->group(group);
  // --files and --all cannot be given together.
  files->excludes(all);
  AddMaskOptions(c, o);
  auto* external =
      c.add_option("--external-list", o.ExternalList,
                   "A text file naming one script per line (lines starting with -- are comments); relative "
                   "names are read below the source folder")
          ->type_name("FILE")
          ->group(group);
  // An external list replaces both ways of choosing files, so it excludes --files and --all.
  external->excludes(files)->excludes(all);
}

void AddOutputOptions(CLI::App& c, CliOptions& o) {
  const char* group = "Output";
  c.add_option("--output", o.Output, "Folder that receives the pages and the compiled help file")
      ->type_name("DIR")
      ->group(group);
  c.add_option("--name", o.Name, "Name of the compiled help file (Sales or Sales.chm; default Project.chm)")
      ->check(OutputFileNameProblem)
      ->type_name("NAME")
      ->group(group);
  c.add_flag("--no-site", o.NoSite,
             "Write the pages and the help file alone: no sidebar, index page, search or call graphs")
      ->group(group);
}

// withPages: also the options that only shape the pages and the help file, and --save-project.
void AddProcessingOptions(CLI::App& c, CliOptions& o, bool withPages) {
  const char* group = "Processing";
  ProcessingOptions& p = o.Processing;
  c.add_flag("--override", p.OverrideMode, "Override mode: do not analyse batches, document from comment tags only")
      ->group(group);
  // withPages is false for analyze, so its options leave out every flag that only shapes the pages
  // or the help file.
  if (withPages)
    c.add_flag("--show-source-filename", p.ShowSourceFileName, "Name the source file on each procedure page")
        ->group(group);
  c.add_flag("--case-sensitive", p.CaseSensitive, "Names that differ only in case are different objects")->group(group);
  if (withPages) {
    c.add_flag("--include-source", p.IncludeSource, "Write source pages (analyze: add each procedure's source)")
        ->group(group);
    c.add_flag("--colorize", p.ColorizeSource, "Colour the source pages")->group(group);
  }
  // Values outside 1 to 16, such as 0 or 17, are rejected at parse time; default_val sets the
  // bound value to 1 as well as the shown default.
  c.add_option("--tab-size", p.TabSize, "Spaces that replace each tab character (1 to 16)")
      ->check(CLI::Range(1, 16))
      ->type_name("N")
      ->default_val(1)
      ->group(group);
  c.add_option("--objects", o.Objects,
               "Kinds of objects to document, comma-separated: procedures, functions, views, triggers, tables, "
               "types, or all (default: all; a project saved without this choice: procedures)")
      ->check([](const std::string& list) {
        std::string unknown;
        if (ObjectKindSet::Parse(list, unknown)) return std::string();
        return "'" + unknown + "' is no kind of object (procedures, functions, views, triggers, tables, types, all)";
      })
      ->type_name("LIST")
      ->group(group);
  c.add_flag("--raiserror", p.IncludeRaiseErrors, "List the errors that RAISERROR statements raise")->group(group);
  c.add_flag("--extended-properties", p.UseExtendedProperties,
             "Take descriptions from sp_addextendedproperty MS_Description statements")
      ->group(group);
  if (withPages) {
    c.add_flag("--classic", p.ClassicOutput, "Classic page layout instead of the modern one")->group(group);
    c.add_flag("--launch", p.LaunchHelp, "Open the compiled help file when done")->group(group);
    c.add_flag("--cleanup", o.Cleanup, "Remove the intermediate pages and project files after compiling")->group(group);
    c.add_flag("--any-user", p.AllowAnyUser, "Let every user modify the compiled help file")->group(group);
  }
  // --stop-on-error, --quiet and --jobs go to both commands, as analyze also runs the driver.
  c.add_flag("--stop-on-error", o.StopOnError,
             "Stop at the first file or batch that fails (default: report it and go on)")
      ->group("Run");
  c.add_flag("-q,--quiet", o.Quiet, "Print nothing but errors")->group("Run");
  // PositiveNumber rejects 0 and negative thread counts.
  c.add_option("--jobs", o.Jobs, "Threads to use (default: one per core); the output is the same for any number")
      ->check(CLI::PositiveNumber)
      ->type_name("N")
      ->group("Run");
  if (withPages) {
    // Only build locks the output folder, so --no-wait is offered only with the page options.
    c.add_flag("--no-wait", o.NoWait,
               "Stop at once when another run is writing to the output folder (default: wait for it)")
        ->group("Run");
  }
  if (withPages)
    c.add_option("--save-project", o.SaveProject,
                 "Write the options in use and the files read as a project file (*.Tessary)")
        ->type_name("FILE")
        ->group("Run");
}

}  // namespace

void AddAnalysisOptions(CLI::App& command, CliOptions& options) {
  // Set before parsing so that Given can query the counts of this subcommand afterwards.
  options.Command = &command;
  AddMaskOptions(command, options);
  AddProcessingOptions(command, options, false);
}

void AddRunOptions(CLI::App& command, CliOptions& options) {
  // A positional argument: `tessary build Sales.Tessary` loads the project, and options given
  // beside it override its values.
  command.add_option("project", options.Project,
                     "A saved project file (*.Tessary): its options and files, unless options below are given");
  options.Command = &command;
  AddInputOptions(command, options);
  AddOutputOptions(command, options);
  AddProcessingOptions(command, options, true);
}

}  // namespace tessary::cli
