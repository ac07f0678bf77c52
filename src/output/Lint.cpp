/*
 * Checks parsed procedures and other database objects for missing documentation, unresolved calls
 * and duplicate definitions. Lint feeds every procedure, then every object, to one Checker. The
 * Checker counts documentation coverage into the LintResult and adds findings. Coverage counts
 * every item, but a finding is kept only when its rule is enabled. The findings are then sorted by
 * file, line and rule. LintRules is the one table of rule names, summaries and advice, read by
 * InfoOf, LintRuleNamed and AllLintRules.
 */
#include "output/Lint.h"

#include <algorithm>
#include <tuple>

#include "foundation/VbText.h"
#include "model/DetailNames.h"

namespace tessary::inline output {

namespace {

// Empty text counts as blank, as does text made only of spaces, tabs, CR and LF.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A result set is documented by its own description or by a description of every column.
bool Documented(const ResultSet& rs) {
  if (!Blank(rs.Description)) return true;
  // Without this check, a result set with no columns and no description would pass, since all_of
  // over nothing is true.
  if (rs.Columns->Count() == 0) return false;
  return std::all_of(rs.Columns->begin(), rs.Columns->end(), [](const auto& c) { return !Blank(c->Value); });
}

// Example: "db.dbo.Orders" gives "Orders"; a name without a dot comes back whole.
std::string LastPart(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The names a ##SA list holds: pieces between semicolons, blanks trimmed.
std::vector<std::string> SeeAlsoNames(const std::string& seeAlso) {
  // Empty pieces are skipped, so "a; ;b;" gives "a" and "b".
  std::vector<std::string> names;
  for (const std::string& piece : vb::Split(seeAlso, ";")) {
    const std::string name = vb::Trim(piece);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// A line of zero or less leaves the file name alone.
std::string Where(const SourcePosition& position) {
  return position.Line > 0 ? position.File + ":" + std::to_string(position.Line) : position.File;
}

// The other files that define the object too, each at its last definition, as "a.sql:7, b.sql:3".
// A file often creates a stub and alters it ("EXEC ('CREATE PROCEDURE p AS')" then "ALTER PROCEDURE
// p"), and a definition again in the object's own file is the usual CREATE-then-ALTER script.
std::string OtherFiles(const std::string& file, const std::vector<SourcePosition>& earlierDefinitions) {
  // Holds one entry per other file, in the order each file first appears; a later definition in
  // the same file overwrites the entry. Example: file "own.sql" with earlier a.sql:3, b.sql:5,
  // a.sql:9, own.sql:1 gives "a.sql:9, b.sql:5".
  std::vector<SourcePosition> last;
  for (const SourcePosition& earlier : earlierDefinitions) {
    if (earlier.File == file) continue;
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

// The rule that asks for a description of an object of this kind.
LintRule UndocumentedRule(ObjectKind kind) {
  // Procedure, and any value not listed, fall through to UndocumentedProcedure.
  switch (kind) {
    case ObjectKind::Function:
      return LintRule::UndocumentedFunction;
    case ObjectKind::View:
      return LintRule::UndocumentedView;
    case ObjectKind::Trigger:
      return LintRule::UndocumentedTrigger;
    case ObjectKind::Table:
      return LintRule::UndocumentedTable;
    case ObjectKind::TableType:
      return LintRule::UndocumentedTableType;
    case ObjectKind::Procedure:
      break;
  }
  return LintRule::UndocumentedProcedure;
}

// What a message calls the object: procedures by their name alone, as they always were; the
// other kinds with their kind in front ("table dbo.Orders").
std::string Called(ObjectKind kind, const std::string& name) {
  return kind == ObjectKind::Procedure ? name : vb::LCase(ObjectKindLabel(kind)) + " " + name;
}

// The place and name of the object that findings are about.
struct Subject {
  ObjectKind Kind;
  // Name and File are references, so a Subject must not outlive the strings it was made from; each
  // one lasts only for one check.
  const std::string& Name;
  const std::string& File;
  int32_t Line;
};

// Holds references to the catalogue, the enabled rules and the result it fills, and owns none of
// them, so all four must outlive it. Each Check adds to the same coverage counts and findings.
class Checker {
 public:
  Checker(const ProcDetails& procs, const ObjectDetails& objects, const std::set<LintRule>& enabled, LintResult& result)
      : procs_(procs), objects_(objects), enabled_(enabled), result_(result) {}

  // For a procedure, checks in this order: description, parameters, result sets, return values,
  // see-also names, EXEC targets and earlier definitions.
  void Check(const ProcDetail& p) {
    const Subject at{ObjectKind::Procedure, p.Name, p.SourceFilename(), p.SourceLine};
    Description(at, p.Description, result_.DocumentationCoverage.Procedures);
    Parameters(at, *p.ParameterDetails);
    for (const auto& rs : *p.ResultSets) {
      // Every result set counts toward coverage, documented or not.
      Count(result_.DocumentationCoverage.ResultSets, Documented(*rs));
      if (!Documented(*rs))
        Add(LintRule::UndocumentedResultSet, at, at.Line,
            "result set " + rs->Key.str() + " of " + p.Name + " has no description");
    }
    // Return values do not count toward coverage; only a missing description is reported.
    for (const auto& value : *p.ReturnValues) {
      if (Blank(value->Value))
        Add(LintRule::UndocumentedReturnValue, at, at.Line,
            "return value " + value->Key + " of " + p.Name + " has no description");
    }
    for (const std::string& name : SeeAlsoNames(p.Extras().SeeAlso)) {
      // A see-also name is known when it names a procedure or any other object.
      if (!procs_.Exists(name, true) && !objects_.FindAny(name))
        Add(LintRule::SeeAlsoUnknown, at, at.Line, "see-also " + name + " of " + p.Name + " is not in the catalogue");
    }
    // EXEC targets go through CleanName before they are resolved.
    for (const auto& exec : *p.Execs) Executes(at, CleanName(exec->Key));
    Duplicates(at, p.Extras().EarlierDefinitions);
  }

  // For other objects, checks in this order: description, parameters, columns of tables and table
  // types, called procedures, then repeated CREATEs.
  void Check(const ObjectDetail& o) {
    const Subject at{o.Kind, o.Name, o.SourceFilename, o.SourceLine};
    Description(at, o.Description, result_.DocumentationCoverage.Objects[o.Kind]);
    Parameters(at, *o.Parameters);
    if (o.Kind == ObjectKind::Table || o.Kind == ObjectKind::TableType) {
      for (const ColumnDetail& column : o.Columns) {
        Count(result_.DocumentationCoverage.Columns, !Blank(column.Description));
        // A column without a line of its own is reported at the object's line.
        if (Blank(column.Description))
          Add(LintRule::UndocumentedColumn, at, column.Line > 0 ? column.Line : at.Line,
              "column " + column.Name + " of " + Called(o.Kind, o.Name) + " has no description");
      }
    }
    for (const std::string& name : o.Calls) Executes(at, name);
    Recreated(o);
  }

 private:
  // Total always grows; Documented grows only for a described item, so Documented never exceeds
  // Total.
  static void Count(CoverageCount& count, bool documented) {
    ++count.Total;
    if (documented) ++count.Documented;
  }
  // A disabled rule still builds its message but leaves no finding. The finding takes the
  // subject's file with the line given here.
  void Add(LintRule rule, const Subject& at, int32_t line, std::string message) {
    if (enabled_.count(rule)) result_.Findings.push_back({rule, at.File, line, at.Kind, at.Name, std::move(message)});
  }

  // Coverage is counted before the finding, so the count holds whether or not the rule is enabled.
  void Description(const Subject& at, const std::string& description, CoverageCount& count) {
    Count(count, !Blank(description));
    if (Blank(description))
      Add(UndocumentedRule(at.Kind), at, at.Line, Called(at.Kind, at.Name) + " has no description");
  }

  void Parameters(const Subject& at, const ParameterDetails& parameters) {
    for (const auto& param : parameters) {
      Count(result_.DocumentationCoverage.Parameters, !Blank(param->Description()));
      // A parameter without a line of its own falls back to the subject's line.
      if (Blank(param->Description()))
        Add(LintRule::UndocumentedParameter, at, param->Line > 0 ? param->Line : at.Line,
            "parameter @" + param->Name + " of " + Called(at.Kind, at.Name) + " has no description");
    }
  }

  void Executes(const Subject& at, const std::string& name) {
    // Gives no finding for an empty name, a dynamic SQL name, a known procedure or a system
    // procedure. Only procedures are looked up here, not other objects.
    if (!name.empty() && !IsDynamicSqlName(name) && !procs_.Exists(name, true) && !IsSystemProcedure(name))
      Add(LintRule::CallUnresolved, at, at.Line,
          Called(at.Kind, at.Name) + " executes " + name +
              ", which is neither in the catalogue nor a system procedure");
  }

  // documented: where the definition that the pages show stands, when not at the finding.
  void Duplicates(const Subject& at, const std::vector<SourcePosition>& earlierDefinitions,
                  const std::string& documented = {}) {
    // Nothing is reported when every earlier definition is in the subject's own file.
    if (const std::string others = OtherFiles(at.File, earlierDefinitions); !others.empty())
      Add(LintRule::DuplicateDefinition, at, at.Line,
          Called(at.Kind, at.Name) + " is also defined in " + others + "; " +
              (documented.empty() ? "this later definition" : "the definition at " + documented) +
              " is the one documented");
  }

  // An object created again in another file (an ALTER or CREATE OR ALTER after the CREATE is the
  // usual way to change it, so only CREATEs count): reported at its last CREATE.
  void Recreated(const ObjectDetail& o) {
    // Fewer than two CREATEs leaves nothing to report.
    if (o.Creates.size() < 2) return;
    const SourcePosition& last = o.Creates.back();
    const SourcePosition own{o.SourceFilename, o.SourceLine};
    const bool lastIsDocumented = last.File == own.File && last.Line == own.Line;
    // The last CREATE becomes the subject, and each earlier CREATE is compared with it. Example:
    // CREATEs at a.sql:4 and b.sql:10, with the documented definition at a.sql:20, give at
    // b.sql:10 "also defined in a.sql:4; the definition at a.sql:20 is the one documented".
    Duplicates({o.Kind, o.Name, last.File, last.Line}, {o.Creates.begin(), o.Creates.end() - 1},
               lastIsDocumented ? "" : Where(own));
  }

  const ProcDetails& procs_;
  const ObjectDetails& objects_;
  const std::set<LintRule>& enabled_;
  LintResult& result_;
};

// The rule of an object kind without a description; its name spells the kind with dashes.
LintRuleInfo UndocumentedObject(LintRule rule, const std::string& kind) {
  // Example: "table type" gives the name "undocumented-table-type".
  return {rule, "undocumented-" + vb::Replace(kind, " ", "-"),
          "a " + kind + " without a description (##BD tag or MS_Description property)",
          "Describe the " + kind +
              " with a ##BD tag in a comment of its script, or with an MS_Description extended property on it."};
}

}  // namespace

const std::vector<LintRuleInfo>& LintRules() {
  // Built once, on the first call. InfoOf indexes this vector by the rule's numeric value, so the
  // entries must stay one per rule, in the order of LintRule's values.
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
      {LintRule::DuplicateDefinition, "duplicate-definition",
       "the same procedure defined in two files, or the same function, view, trigger, table or table type created "
       "in two files",
       "Keep one definition of the procedure or object; only the last one read is documented. A script that "
       "changes an object another script creates uses ALTER (or CREATE OR ALTER), not CREATE."},
      UndocumentedObject(LintRule::UndocumentedFunction, "function"),
      UndocumentedObject(LintRule::UndocumentedView, "view"),
      UndocumentedObject(LintRule::UndocumentedTrigger, "trigger"),
      UndocumentedObject(LintRule::UndocumentedTable, "table"),
      UndocumentedObject(LintRule::UndocumentedTableType, "table type"),
      {LintRule::UndocumentedColumn, "undocumented-column",
       "a column of a table or table type without a description (##CD tag or MS_Description property)",
       "Describe the column with a ##CD tag (##CD column ^^ what it holds), or with an MS_Description extended "
       "property at the COLUMN level."},
  };
  return rules;
}

// The rule must stand in LintRules at the index equal to its own value.
const LintRuleInfo& InfoOf(LintRule rule) { return LintRules()[static_cast<size_t>(rule)]; }

std::optional<LintRule> LintRuleNamed(std::string_view name) {
  // Compares names without regard to case and returns the first match, or nullopt for an unknown
  // name.
  for (const auto& info : LintRules())
    if (vb::EqualsNoCase(name, info.Name)) return info.Rule;
  return std::nullopt;
}

std::set<LintRule> AllLintRules() {
  std::set<LintRule> all;
  // Every rule in the table, so a caller that passes this set enables all of them.
  for (const auto& info : LintRules()) all.insert(info.Rule);
  return all;
}

CoverageCount Coverage::Overall() const {
  CoverageCount all;
  // Sums procedures, parameters, result sets and columns, then the count of each object kind.
  // Return values have no count of their own.
  for (const CoverageCount* count : {&Procedures, &Parameters, &ResultSets, &Columns}) {
    all.Documented += count->Documented;
    all.Total += count->Total;
  }
  for (const auto& [kind, count] : Objects) {
    all.Documented += count.Documented;
    all.Total += count.Total;
  }
  return all;
}

bool IsSystemProcedure(const std::string& name) {
  // Example: "dbo.sp_Helper" and "master.sys.objects" both count, while "dbo.Orders" does not. The
  // sp_ and xp_ tests look at the last part only, while "sys." must start the name or follow a
  // dot.
  const std::string lower = vb::LCase(CleanName(name));
  const std::string last = LastPart(lower);
  return last.rfind("sp_", 0) == 0 || last.rfind("xp_", 0) == 0 || lower.rfind("sys.", 0) == 0 ||
         lower.find(".sys.") != std::string::npos;
}

LintResult Lint(const ProcDetails& procs, const ObjectDetails& objects, const std::set<LintRule>& enabled) {
  LintResult result;
  Checker checker(procs, objects, enabled, result);
  // Procedures are checked before objects, so findings with equal keys keep that order.
  for (const auto& p : procs) checker.Check(*p);
  for (const auto& o : objects) checker.Check(*o);
  // stable_sort keeps findings with the same file, line and rule in the order they were added.
  std::stable_sort(result.Findings.begin(), result.Findings.end(), [](const LintFinding& a, const LintFinding& b) {
    return std::tie(a.File, a.Line, a.Rule) < std::tie(b.File, b.Line, b.Rule);
  });
  return result;
}

LintResult Lint(const ProcDetails& procs, const std::set<LintRule>& enabled) {
  // Without objects, only procedures are checked, and object coverage stays empty.
  return Lint(procs, ObjectDetails(), enabled);
}

}  // namespace tessary::output
