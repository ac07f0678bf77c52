#include "output/Lint.h"

#include <algorithm>
#include <tuple>

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary {

namespace {

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A result set is documented by its own description or by a description of every column.
bool Documented(const ResultSet& rs) {
  if (!Blank(rs.Description)) return true;
  if (rs.Columns->Count() == 0) return false;
  return std::all_of(rs.Columns->begin(), rs.Columns->end(), [](const auto& c) { return !Blank(c->Value); });
}

std::string LastPart(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The names a ##SA list holds: pieces between semicolons, blanks trimmed.
std::vector<std::string> SeeAlsoNames(const std::string& seeAlso) {
  std::vector<std::string> names;
  for (const std::string& piece : vb::Split(seeAlso, ";")) {
    const std::string name = vb::Trim(piece);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

std::string Where(const SourcePosition& position) {
  return position.Line > 0 ? position.File + ":" + std::to_string(position.Line) : position.File;
}

// The other files that define the procedure too, each at its last definition, as "a.sql:7, b.sql:3".
// A file often creates a stub and alters it ("EXEC ('CREATE PROCEDURE p AS')" then "ALTER PROCEDURE
// p"), and a definition again in the procedure's own file is the usual CREATE-then-ALTER script.
std::string OtherFiles(const ProcDetail& p) {
  std::vector<SourcePosition> last;
  for (const SourcePosition& earlier : p.EarlierDefinitions) {
    if (earlier.File == p.SourceFilename) continue;
    const auto same = std::find_if(last.begin(), last.end(), [&](const auto& s) { return s.File == earlier.File; });
    if (same == last.end())
      last.push_back(earlier);
    else
      *same = earlier;
  }
  std::string list;
  for (const SourcePosition& position : last) list += (list.empty() ? "" : ", ") + Where(position);
  return list;
}

class Checker {
 public:
  Checker(const ProcDetails& procs, const std::set<LintRule>& enabled, LintResult& result)
      : procs_(procs), enabled_(enabled), result_(result) {}

  void Check(const ProcDetail& p) {
    Count(result_.DocumentationCoverage.Procedures, !Blank(p.Description));
    if (Blank(p.Description)) Add(LintRule::UndocumentedProcedure, p, p.SourceLine, p.Name + " has no description");
    for (const auto& param : *p.ParameterDetails) {
      Count(result_.DocumentationCoverage.Parameters, !Blank(param->Description));
      if (Blank(param->Description))
        Add(LintRule::UndocumentedParameter, p, param->Line > 0 ? param->Line : p.SourceLine,
            "parameter @" + param->Name + " of " + p.Name + " has no description");
    }
    for (const auto& rs : *p.ResultSets) {
      Count(result_.DocumentationCoverage.ResultSets, Documented(*rs));
      if (!Documented(*rs))
        Add(LintRule::UndocumentedResultSet, p, p.SourceLine,
            "result set " + rs->Key + " of " + p.Name + " has no description");
    }
    for (const auto& value : *p.ReturnValues) {
      if (Blank(value->Value))
        Add(LintRule::UndocumentedReturnValue, p, p.SourceLine,
            "return value " + value->Key + " of " + p.Name + " has no description");
    }
    for (const std::string& name : SeeAlsoNames(p.SeeAlso)) {
      if (!procs_.Exists(name, true))
        Add(LintRule::SeeAlsoUnknown, p, p.SourceLine,
            "see-also " + name + " of " + p.Name + " is not in the catalogue");
    }
    for (const auto& exec : *p.Execs) {
      const std::string name = CleanName(exec->Key);
      if (!name.empty() && !IsDynamicSqlName(name) && !procs_.Exists(name, true) && !IsSystemProcedure(name))
        Add(LintRule::CallUnresolved, p, p.SourceLine,
            p.Name + " executes " + name + ", which is neither in the catalogue nor a system procedure");
    }
    if (const std::string others = OtherFiles(p); !others.empty())
      Add(LintRule::DuplicateDefinition, p, p.SourceLine,
          p.Name + " is also defined in " + others + "; this later definition is the one documented");
  }

 private:
  static void Count(CoverageCount& count, bool documented) {
    ++count.Total;
    if (documented) ++count.Documented;
  }
  void Add(LintRule rule, const ProcDetail& p, int32_t line, std::string message) {
    if (enabled_.count(rule)) result_.Findings.push_back({rule, p.SourceFilename, line, p.Name, std::move(message)});
  }

  const ProcDetails& procs_;
  const std::set<LintRule>& enabled_;
  LintResult& result_;
};

}  // namespace

const std::vector<LintRuleInfo>& LintRules() {
  static const std::vector<LintRuleInfo> rules = {
      {LintRule::UndocumentedProcedure, "undocumented-procedure",
       "a procedure without a description (##BD tag or MS_Description property)",
       "Describe the procedure with a ##BD tag in a comment of its script, or with an MS_Description extended "
       "property when the project reads extended properties."},
      {LintRule::UndocumentedParameter, "undocumented-parameter", "a parameter without a description (##PD tag)",
       "Describe the parameter with a ##PD tag: ##PD @name ^^ what the caller passes."},
      {LintRule::UndocumentedResultSet, "undocumented-result-set",
       "a result set with neither a description (##RSD tag) nor a description of every column (##RS tags)",
       "Describe the result set with a ##RSD tag (##RSD2 for the second one), or each of its columns with a ##RS "
       "tag: ##RS column ^^ what it holds."},
      {LintRule::UndocumentedReturnValue, "undocumented-return-value",
       "a return value without a description (##RD tag)",
       "Describe each value the procedure returns with a ##RD tag: ##RD 1 ^^ what it means."},
      {LintRule::SeeAlsoUnknown, "see-also-unknown", "a ##SA name that is not in the catalogue",
       "Correct the name in the ##SA tag, or add the script that defines that procedure to the project."},
      {LintRule::CallUnresolved, "call-unresolved",
       "an EXEC of a procedure that is neither in the catalogue nor a system procedure",
       "Add the script that defines the called procedure to the project, or correct the name in the EXEC."},
      {LintRule::DuplicateDefinition, "duplicate-definition", "the same procedure defined in two files",
       "Keep one definition of the procedure; only the last one read is documented."},
  };
  return rules;
}

const LintRuleInfo& InfoOf(LintRule rule) { return LintRules()[static_cast<size_t>(rule)]; }

std::optional<LintRule> LintRuleNamed(std::string_view name) {
  for (const auto& info : LintRules())
    if (vb::EqualsNoCase(name, info.Name)) return info.Rule;
  return std::nullopt;
}

std::set<LintRule> AllLintRules() {
  std::set<LintRule> all;
  for (const auto& info : LintRules()) all.insert(info.Rule);
  return all;
}

CoverageCount Coverage::Overall() const {
  return {Procedures.Documented + Parameters.Documented + ResultSets.Documented,
          Procedures.Total + Parameters.Total + ResultSets.Total};
}

bool IsSystemProcedure(const std::string& name) {
  const std::string lower = vb::LCase(CleanName(name));
  const std::string last = LastPart(lower);
  return last.rfind("sp_", 0) == 0 || last.rfind("xp_", 0) == 0 || lower.rfind("sys.", 0) == 0 ||
         lower.find(".sys.") != std::string::npos;
}

LintResult Lint(const ProcDetails& procs, const std::set<LintRule>& enabled) {
  LintResult result;
  Checker checker(procs, enabled, result);
  for (const auto& p : procs) checker.Check(*p);
  std::stable_sort(result.Findings.begin(), result.Findings.end(), [](const LintFinding& a, const LintFinding& b) {
    return std::tie(a.File, a.Line, a.Rule) < std::tie(b.File, b.Line, b.Rule);
  });
  return result;
}

}  // namespace tessary
