// tessary: reference documentation for the stored procedures of SQL Server scripts.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/Commands.h"

using namespace tessary::cli;

namespace {

const char* const kFooter =
    "Exit status: 0 done, 1 the run failed, 2 bad usage.\n"
    "Examples:\n"
    "  tessary build --source db/procs --recurse --output docs --name Sales.chm\n"
    "  tessary analyze --source db/procs --types sql,txt --ext .prc > catalogue.json\n"
    "  tessary check";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Tessary: reference documentation for the stored procedures of SQL Server scripts"};
  app.set_version_flag("--version", std::string("tessary ") + TESSARY_VERSION);
  app.footer(kFooter);
  app.require_subcommand(1);
  CliOptions buildOptions, analyzeOptions;
  auto* build = app.add_subcommand("build", "Write the pages and the compiled help file");
  AddRunOptions(*build, buildOptions);
  auto* analyze = app.add_subcommand("analyze", "Print the analysed catalogue as JSON on stdout");
  AddRunOptions(*analyze, analyzeOptions);
  auto* check = app.add_subcommand("check", "Check the installed components, as a text table");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitDone : kExitUsage;
  }
  try {
    if (check->parsed()) return RunCheck(std::cout);
    const bool writeOutput = build->parsed();
    const CliOptions& options = writeOutput ? buildOptions : analyzeOptions;
    if (const std::string problem = UsageProblem(options, writeOutput); !problem.empty()) {
      std::cerr << "tessary " << (writeOutput ? "build" : "analyze") << ": " << problem
                << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
    return RunProject(options, writeOutput, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "tessary: " << e.what() << "\n";
    return kExitFailed;
  }
}
