#pragma once
// What `tessary lint` checks and when it fails, from a [lint] section of the project file, a
// .tessary-lint file in the source folder, and the command line, in that order of strength:
//
//   [lint]
//   disable = undocumented-result-set, call-unresolved
//   enable = undocumented-result-set
//   werror = true
//   fail-under = 80
//
// Lines starting with # or ; are comments. In .tessary-lint the [lint] header may be left out.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "output/Lint.h"

namespace tessary::inline app {

inline constexpr const char* kLintFileName = ".tessary-lint";

struct LintSettings {
  std::set<LintRule> Rules = AllLintRules();
  bool Werror = false;              // findings fail the run
  std::optional<double> FailUnder;  // overall coverage in percent below which the run fails
  void Enable(LintRule rule) { Rules.insert(rule); }
  void Disable(LintRule rule) { Rules.erase(rule); }
  // Enables or disables the named rule, or every rule for "all"; false for a name it does not know.
  bool Set(const std::string& name, bool enable);
};

// Applies the settings lines of text (a whole .tessary-lint, or a [lint] section's body).
// Returns what is wrong, one message per bad line, as "origin:line: ..."; good lines still apply.
std::vector<std::string> ApplyLintLines(const std::string& text, const std::string& origin, LintSettings& settings,
                                        int32_t firstLine = 1);

// The [lint] section of a project file's text, from its header line to the next [section] or the
// end, header included; "" when there is none.
std::string LintSectionOf(const std::string& fileText);

// Applies the [lint] section of a project file's text; as ApplyLintLines.
std::vector<std::string> ApplyProjectLintSection(const std::string& fileText, const std::string& origin,
                                                 LintSettings& settings);

}  // namespace tessary::app
