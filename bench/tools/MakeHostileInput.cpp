// Writes one generated input of the bounded-run benchmark (bench/bounded):
//   make_hostile_input --list               one line per row: name, command, units at 1x
//   make_hostile_input NAME UNITS FOLDER    FOLDER/input.sql, the row's script of that many units
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "support/HostileInputs.h"

int main(int argc, char** argv) {
  using namespace tessary::test;
  try {
    if (argc == 2 && std::string(argv[1]) == "--list") {
      for (const auto& row : HostileInputs())
        std::cout << row.Name << ' ' << row.Command << ' ' << row.BaseUnits << ' ' << row.What << '\n';
      return 0;
    }
    if (argc != 4) {
      std::cerr << "usage: make_hostile_input --list | NAME UNITS FOLDER\n";
      return 2;
    }
    const HostileInput& row = HostileInputNamed(argv[1]);
    const int32_t units = std::stoi(argv[2]);
    std::filesystem::create_directories(argv[3]);
    std::ofstream out(std::filesystem::path(argv[3]) / "input.sql", std::ios::binary);
    out << row.Script(units);
    std::cout << row.Procedures(units) << '\n';
    return out ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 2;
  }
}
