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

// The shared log capture with no trace level unless asked for.
class LogCapture : public test::LogCapture {
 public:
  explicit LogCapture(int32_t levels = 0) : test::LogCapture(levels) {}
  bool Holds(const std::string& fragment) const { return Contains(fragment); }
};

}  // namespace tessary::test::resultsets
