#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
  CLI::App app{"Tessary: reference documentation for SQL Server stored procedures"};
  app.set_version_flag("--version", std::string("tessary ") + TESSARY_VERSION);
  app.require_subcommand(1);
  app.add_subcommand("build", "Write the pages and the compiled help file");
  app.add_subcommand("analyze", "Print the analysed catalogue as JSON");
  app.add_subcommand("check", "Check the installed components");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  std::cerr << "not implemented yet\n";
  return 1;
}
