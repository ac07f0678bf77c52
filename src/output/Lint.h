#pragma once
// Documentation checks over the analysed catalogue: the named rules, their findings with the
// place each one points at, and the documentation coverage of procedures, parameters and result
// sets.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ProcDetails.h"

namespace tessary {

enum class LintRule {
  UndocumentedProcedure,
  UndocumentedParameter,
  UndocumentedResultSet,
  UndocumentedReturnValue,
  SeeAlsoUnknown,
  CallUnresolved,
  DuplicateDefinition,
};

struct LintRuleInfo {
  LintRule Rule;
  const char* Name;     // "undocumented-parameter"
  const char* Summary;  // one line, for --help and the SARIF rule list
  const char* Help;     // how to resolve a finding, for code-scanning pages
};

// Every rule, in a fixed order.
const std::vector<LintRuleInfo>& LintRules();
const LintRuleInfo& InfoOf(LintRule rule);
std::optional<LintRule> LintRuleNamed(std::string_view name);
std::set<LintRule> AllLintRules();

struct LintFinding {
  LintRule Rule = LintRule::UndocumentedProcedure;
  std::string File;  // relative to the source folder
  int32_t Line = 0;  // 0 when not known
  std::string Procedure;
  std::string Message;
};

struct CoverageCount {
  int32_t Documented = 0;
  int32_t Total = 0;
  // 100 when there is nothing to document.
  double Percent() const { return Total == 0 ? 100.0 : 100.0 * Documented / Total; }
};

struct Coverage {
  CoverageCount Procedures, Parameters, ResultSets;
  // The three together.
  CoverageCount Overall() const;
};

struct LintResult {
  std::vector<LintFinding> Findings;  // by file, then line, then rule
  Coverage DocumentationCoverage;
};

// True for a procedure that SQL Server itself provides (sp_ and xp_ procedures, the sys schema).
bool IsSystemProcedure(const std::string& name);

// Runs the enabled rules over the catalogue. Coverage counts every procedure, parameter and
// result set, whichever rules are enabled.
LintResult Lint(const ProcDetails& procs, const std::set<LintRule>& enabled);

}  // namespace tessary
