#pragma once
// Generated inputs that once made a run hang, abort or grow faster than its input: each row of the
// table makes its script at any size, so the tests run it small and the benchmark at 1x, 4x and 16x.
#include <cstdint>
#include <string>
#include <vector>

namespace tessary::test {

struct HostileInput {
  std::string Name;     // a short name, also the benchmark's row name
  std::string What;     // what the script holds
  std::string Command;  // the tessary command that reads it: "analyze" or "build"
  int32_t BaseUnits;    // units at 1x in the benchmark (procedures, lines or columns: see What)
  std::string (*Script)(int32_t units);
  // The procedures that a run finds in the script of that many units.
  int32_t (*Procedures)(int32_t units);
};

// Every row, in the order of the table.
const std::vector<HostileInput>& HostileInputs();
const HostileInput& HostileInputNamed(const std::string& name);

// One procedure of the kind a "generate scripts" export writes, with its GO lines (about 440 bytes).
std::string ExportedProcedure(int32_t i);

}  // namespace tessary::test
