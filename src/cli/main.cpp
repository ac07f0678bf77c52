// tessary: reference documentation for the stored procedures of SQL Server scripts.
#include <malloc.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <new>

#include "cli/CiCommands.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"

using namespace tessary::cli;

namespace {

const char* const kFooter =
    "Exit status: 0 done, 1 the run failed, 2 bad usage; lint also exits 1 for findings that fail,\n"
    "diff for a breaking change with --fail-on-breaking.\n"
    "Examples:\n"
    "  tessary build --source db/procs --recurse --output docs --name Sales.chm\n"
    "  tessary build --source db/procs --output docs/md --format markdown\n"
    "  tessary analyze --source db/procs --types sql,txt --ext .prc > catalogue.json\n"
    "  tessary lint --source db/procs --werror --fail-under 80\n"
    "  tessary diff main-catalogue.json db/procs --format markdown --fail-on-breaking\n"
    "  tessary check";

// Running out of memory ends the run at once with a message and exit 1: a failed allocation
// caught on the way would otherwise be reported as a failed batch, and the next one fail again.
[[noreturn]] void OutOfMemory() {
  constexpr char kMessage[] = "tessary: out of memory; the run stops.\n";
  (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(kExitFailed);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(OutOfMemory);
  // A script's text and its working copies are the run's large blocks: each is mapped on its own
  // and given back when freed. Left to itself, glibc raises this threshold once such a block is
  // freed, and the copies of the next file stay resident in the heap after they are freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  CLI::App app{"Tessary: reference documentation for the stored procedures of SQL Server scripts"};
  app.set_version_flag("--version", std::string("tessary ") + TESSARY_VERSION);
  app.footer(kFooter);
  app.require_subcommand(1);
  CliOptions buildOptions, analyzeOptions;
  auto* build = app.add_subcommand("build", "Write the pages and the compiled help file");
  AddRunOptions(*build, buildOptions);
  std::string buildFormat = "html";
  build
      ->add_option("--format", buildFormat,
                   "html: the pages and the compiled help file; markdown: README.md and one page per procedure "
                   "(no help compiler needed)")
      ->check(CLI::IsMember({"html", "markdown"}))
      ->default_str("html")
      ->group("Output");
  auto* analyze = app.add_subcommand("analyze", "Print the analysed catalogue as JSON on stdout");
  AddRunOptions(*analyze, analyzeOptions);
  LintOptions lintOptions;
  auto* lint = app.add_subcommand("lint", "Documentation coverage findings, compiler-style");
  AddLintOptions(*lint, lintOptions);
  DiffOptions diffOptions;
  auto* diff = app.add_subcommand("diff", "Interface changes between two catalogues or source folders");
  AddDiffOptions(*diff, diffOptions);
  auto* check = app.add_subcommand("check", "Check the installed components, as a text table");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitDone : kExitUsage;
  }
  try {
    if (check->parsed()) return RunCheck(std::cout);
    if (diff->parsed()) return RunDiff(diffOptions, std::cout, std::cerr);
    const bool writeOutput = build->parsed();
    const CliOptions& options = writeOutput ? buildOptions : lint->parsed() ? lintOptions.Run : analyzeOptions;
    if (const std::string problem = UsageProblem(options, writeOutput); !problem.empty()) {
      std::cerr << "tessary "
                << (writeOutput      ? "build"
                    : lint->parsed() ? "lint"
                                     : "analyze")
                << ": " << problem << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
    if (lint->parsed()) return RunLint(lintOptions, std::cout, std::cerr);
    if (writeOutput && buildFormat == "markdown") return RunMarkdownBuild(options, std::cerr);
    return RunProject(options, writeOutput, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "tessary: " << e.what() << "\n";
    return kExitFailed;
  }
}
