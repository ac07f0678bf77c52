#pragma once
// Helpers of the result-set tests: the names held by a record and a captured run log.
#include <string>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "model/ResultSets.h"
#include "support/TestSupport.h"

namespace tessary::test::resultsets {

using Names = std::vector<std::string>;

inline std::vector<std::string> ColumnNames(const ResultSet& rs) {
  std::vector<std::string> names;
  for (const auto& c : *rs.Columns) names.push_back(c->Key);
  return names;
}

inline std::vector<std::string> SourceNames(const ResultSet& rs) {
  std::vector<std::string> names;
  for (const auto& s : *rs.DataSources) names.push_back(s->Name);
  return names;
}

inline std::vector<std::string> Keys(const Attributes& list) {
  std::vector<std::string> keys;
  for (const auto& e : list) keys.push_back(e->Key + "=" + e->Value);
  return keys;
}

// Sends the run log to a fresh file with the given trace levels for the life of the object.
class LogCapture {
 public:
  explicit LogCapture(int32_t levels = 0) : oldLevel_(ErrorLevel()) {
    SetLogFilePath((dir_ / "run.log").string());
    SetErrorLevel(levels);
  }
  ~LogCapture() { SetErrorLevel(oldLevel_); }
  std::string Text() const {
    std::error_code ec;
    return std::filesystem::exists(dir_ / "run.log", ec) ? ReadFile(dir_ / "run.log") : std::string();
  }
  bool Holds(const std::string& fragment) const { return Text().find(fragment) != std::string::npos; }

 private:
  TempDir dir_;
  int32_t oldLevel_;
};

}  // namespace tessary::test::resultsets
