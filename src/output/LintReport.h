#pragma once
// The findings of `tessary lint` as a person, a CI log, a script or a code-scanning page reads
// them: compiler-style lines with a coverage summary, JSON, or SARIF 2.1.0.
#include <nlohmann/json.hpp>
#include <string>

#include "output/Lint.h"

namespace tessary::inline output {

// Where the files of the findings are shown from: a finding's file is relative to the source
// folder, and is written as SourceRoot/file ("" writes it as it is).
struct LintReportContext {
  std::string SourceRoot;
  std::string ToolVersion;
};

// "db/orders.sql:42: warning: parameter @id of dbo.GetOrder has no description [undocumented-parameter]"
std::string LintFindingLine(const LintFinding& finding, const LintReportContext& context);
// One line per finding, then the coverage summary.
std::string LintText(const LintResult& result, const LintReportContext& context);
nlohmann::json LintJson(const LintResult& result, const LintReportContext& context);
nlohmann::json LintSarif(const LintResult& result, const LintReportContext& context);

// "procedures 3/4 (75.0%)"
std::string CoverageText(const char* what, const CoverageCount& count);

}  // namespace tessary::output
