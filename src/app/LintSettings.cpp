/*
 * Reads lint settings text line by line and applies each "key = value" line to a LintSettings. It
 * collects one message, with file name and line number, per bad line, while good lines still
 * apply. ApplyLintLines handles a whole settings body. LintSectionOf cuts the [lint] section out
 * of a project file, and ApplyProjectLintSection passes it on with the line number at which it
 * starts, so messages point at lines of the whole file.
 */
#include "app/LintSettings.h"

#include <algorithm>
#include <cstdlib>

#include "app/ProjectOptions.h"
#include "foundation/VbText.h"

namespace tessary::inline app {

namespace {

std::string Trimmed(const std::string& text) {
  // Trims spaces, tabs, CR and LF; text that is all blank gives "".
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Splits on LF only, so CR stays until Trimmed. A trailing LF yields a final empty line, and ""
// yields one empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Expects a trimmed line; "[]" is the shortest header.
bool IsHeader(const std::string& line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }
bool IsLintHeader(const std::string& line) { return vb::EqualsNoCase(Trimmed(line), "[lint]"); }

std::optional<double> Percent(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must parse, so "80%" and "" are rejected. NaN fails the range test because
  // every comparison with it is false. Both 0 and 100 are allowed.
  if (text.empty() || end != text.c_str() + text.size() || !(value >= 0 && value <= 100)) return std::nullopt;
  return value;
}

// Applies one "key = value" line; returns what is wrong with it, or "".
std::string ApplyLine(const std::string& key, const std::string& value, LintSettings& settings) {
  // Setting names are case-insensitive; the value text is not lower-cased.
  const std::string k = vb::LCase(key);
  if (k == "enable" || k == "disable") {
    // "undocumented-result-set, call-unresolved" or "all"
    std::string list = value;
    // Commas become spaces, so "a, b" and "a b" name the same rules. Empty words from repeated
    // spaces are skipped.
    std::replace(list.begin(), list.end(), ',', ' ');
    std::string unknown;
    for (const std::string& word : vb::Split(list, " ")) {
      const std::string name = Trimmed(word);
      // Each known name is applied in turn even after an unknown one; only the first unknown name
      // is reported.
      if (!name.empty() && !settings.Set(name, k == "enable") && unknown.empty()) unknown = name;
    }
    return unknown.empty() ? std::string() : "unknown rule '" + unknown + "'";
  }
  if (k == "werror") {
    const auto flag = ParseBoolean(value);
    if (!flag) return "werror takes true or false, not '" + value + "'";
    settings.Werror = *flag;
    return {};
  }
  if (k == "fail-under") {
    const auto percent = Percent(value);
    if (!percent) return "fail-under takes a percentage from 0 to 100, not '" + value + "'";
    settings.FailUnder = percent;
    return {};
  }
  return "unknown setting '" + key + "' (enable, disable, werror, fail-under)";
}

}  // namespace

bool LintSettings::Set(const std::string& name, bool enable) {
  std::set<LintRule> rules;
  // "all" is matched without regard to case; an unknown name changes nothing and returns false.
  if (vb::EqualsNoCase(name, "all")) {
    rules = AllLintRules();
  } else if (const auto rule = LintRuleNamed(name)) {
    rules.insert(*rule);
  } else {
    return false;
  }
  for (LintRule rule : rules) enable ? Enable(rule) : Disable(rule);
  return true;
}

std::vector<std::string> ApplyLintLines(const std::string& text, const std::string& origin, LintSettings& settings,
                                        int32_t firstLine) {
  std::vector<std::string> problems;
  // Starts one below firstLine, so the first line is numbered firstLine.
  int32_t number = firstLine - 1;
  for (const std::string& raw : Lines(text)) {
    ++number;
    const std::string line = Trimmed(raw);
    // The [lint] header line itself is skipped, so it may appear in a .tessary-lint file or be
    // left out; any other header is reported.
    if (line.empty() || line[0] == '#' || line[0] == ';' || IsLintHeader(line)) continue;
    const auto equals = line.find('=');
    std::string problem;
    if (IsHeader(line)) {
      problem = "only a [lint] section is read here";
    } else if (equals == std::string::npos) {
      problem = "expected 'setting = value'";
    } else {
      // Split at the first '=', so a value may itself contain '='.
      problem = ApplyLine(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)), settings);
    }
    if (!problem.empty()) problems.push_back(origin + ":" + std::to_string(number) + ": " + problem);
  }
  return problems;
}

std::string LintSectionOf(const std::string& fileText) {
  const std::vector<std::string> lines = Lines(fileText);
  std::string section;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Trimmed(lines[i]);
    // Only the first [lint] section is taken; it ends before the next header line.
    if (inside && IsHeader(line)) break;
    if (!inside && IsLintHeader(line)) inside = true;
    // Each section line keeps its newline, except the last line of the whole text.
    if (inside) section += lines[i] + (i + 1 < lines.size() ? "\n" : "");
  }
  return section;
}

std::vector<std::string> ApplyProjectLintSection(const std::string& fileText, const std::string& origin,
                                                 LintSettings& settings) {
  const std::string section = LintSectionOf(fileText);
  if (section.empty()) return {};
  // The section's position gives the number of newlines before it. If the header is the third line
  // of the file, before is 2 and the header is numbered 3.
  const size_t at = fileText.find(section);
  const auto before = static_cast<int32_t>(std::count(fileText.begin(), fileText.begin() + at, '\n'));
  return ApplyLintLines(section, origin, settings, before + 1);
}

}  // namespace tessary::app
