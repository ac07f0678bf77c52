#pragma once
// Documentation checks over the analysed catalogue: the named rules, their findings with the
// place each one points at, and the documentation coverage of procedures, parameters, result sets
// and of each other kind of object with its columns.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/ProcDetails.h"

namespace tessary::inline output {

enum class LintRule {
  UndocumentedProcedure,
  UndocumentedParameter,
  UndocumentedResultSet,
  UndocumentedReturnValue,
  SeeAlsoUnknown,
  CallUnresolved,
  DuplicateDefinition,
  UndocumentedFunction,
  UndocumentedView,
  UndocumentedTrigger,
  UndocumentedTable,
  UndocumentedTableType,
  UndocumentedColumn,
};

struct LintRuleInfo {
  LintRule Rule;
  std::string Name;     // "undocumented-parameter"
  std::string Summary;  // one line, for --help and the SARIF rule list
  std::string Help;     // how to resolve a finding, for code-scanning pages
};

// Every rule, in a fixed order.
const std::vector<LintRuleInfo>& LintRules();
const LintRuleInfo& InfoOf(LintRule rule);
std::optional<LintRule> LintRuleNamed(std::string_view name);
std::set<LintRule> AllLintRules();

struct LintFinding {
  LintRule Rule = LintRule::UndocumentedProcedure;
  std::string File;                         // relative to the source folder
  int32_t Line = 0;                         // 0 when not known
  ObjectKind Kind = ObjectKind::Procedure;  // of the object the finding is about
  std::string Object;                       // its name
  std::string Message;
};

struct CoverageCount {
  int32_t Documented = 0;
  int32_t Total = 0;
  // 100 when there is nothing to document.
  double Percent() const { return Total == 0 ? 100.0 : 100.0 * Documented / Total; }
};

struct Coverage {
  CoverageCount Procedures, Parameters, ResultSets;  // parameters of procedures and functions
  std::map<ObjectKind, CoverageCount> Objects;       // the other kinds the catalogue holds
  CoverageCount Columns;                             // of tables and table types
  // All of them together.
  CoverageCount Overall() const;
};

struct LintResult {
  std::vector<LintFinding> Findings;  // by file, then line, then rule
  Coverage DocumentationCoverage;
};

// True for a procedure that SQL Server itself provides (sp_ and xp_ procedures, the sys schema).
bool IsSystemProcedure(const std::string& name);

// Runs the enabled rules over the catalogue. Coverage counts every procedure, parameter, result
// set, object and column, whichever rules are enabled.
LintResult Lint(const ProcDetails& procs, const ObjectDetails& objects, const std::set<LintRule>& enabled);
// A catalogue of procedures alone.
LintResult Lint(const ProcDetails& procs, const std::set<LintRule>& enabled);

}  // namespace tessary::output
