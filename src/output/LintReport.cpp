/*
 * Renders a LintResult in three forms: compiler-style text lines with a coverage summary, a JSON
 * document, and a SARIF 2.1.0 log. The three forms share ShownPath, so a finding's file appears
 * the same way in each. SARIF and JSON take rule names from InfoOf, and the SARIF driver lists
 * every rule from LintRules. Every finding is reported at warning level.
 */
#include "output/LintReport.h"

#include <cstdio>
#include <filesystem>

#include "foundation/VbText.h"

namespace tessary::inline output {

namespace {

using nlohmann::json;

// Prefixes the file with SourceRoot and normalises the result, so a root of "db/" and the file
// "./orders.sql" give "db/orders.sql". An empty or "." root leaves the file as it is. An empty
// file stays empty rather than becoming the root alone.
std::string ShownPath(const std::string& file, const LintReportContext& context) {
  if (context.SourceRoot.empty() || context.SourceRoot == "." || file.empty()) return file;
  return (std::filesystem::path(context.SourceRoot) / file).lexically_normal().string();
}

// A path as a URI reference: relative paths stay relative, absolute ones become file URIs.
std::string PathUri(const std::string& path) {
  // Every byte not in the kept set is written as '%' and two upper-case hex digits. For example, a
  // space (0x20) gives c >> 4 = 2 and c & 15 = 0, so "%20".
  static const char* const hex = "0123456789ABCDEF";
  std::string uri = !path.empty() && path[0] == '/' ? "file://" : "";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

json CountJson(const CoverageCount& count) {
  // An empty count has a percent of 100 (see CoverageCount::Percent), so kinds with nothing to
  // document do not pull a script's reading down.
  return {{"documented", count.Documented}, {"total", count.Total}, {"percent", count.Percent()}};
}

json SarifRules() {
  json rules = json::array();
  // Both the short and the full description take the one-line Summary.
  for (const auto& info : LintRules())
    rules.push_back({{"id", info.Name},
                     {"shortDescription", {{"text", info.Summary}}},
                     {"fullDescription", {{"text", info.Summary}}},
                     {"help", {{"text", info.Help}}},
                     {"defaultConfiguration", {{"level", "warning"}}}});
  return rules;
}

json SarifResult(const LintFinding& f, const LintReportContext& context) {
  // A finding with no file still gets an artifactLocation, with an empty uri.
  json physical = {{"artifactLocation", {{"uri", PathUri(ShownPath(f.File, context))}}}};
  // A line of 0 means the line is unknown, so the region is left out rather than given an invalid
  // startLine.
  if (f.Line > 0) physical["region"] = {{"startLine", f.Line}};
  return {{"ruleId", InfoOf(f.Rule).Name},
          {"ruleIndex", static_cast<int>(f.Rule)},
          {"level", "warning"},
          {"message", {{"text", f.Message}}},
          {"locations", json::array({{{"physicalLocation", physical}}})}};
}

}  // namespace

std::string CoverageText(const char* what, const CoverageCount& count) {
  char percent[32];
  // One decimal place, so 3 of 4 gives "75.0%", and 0 of 0 gives "100.0%".
  std::snprintf(percent, sizeof percent, "%.1f%%", count.Percent());
  return std::string(what) + " " + std::to_string(count.Documented) + "/" + std::to_string(count.Total) + " (" +
         percent + ")";
}

std::string LintFindingLine(const LintFinding& finding, const LintReportContext& context) {
  std::string line = ShownPath(finding.File, context);
  // Without a known line, the location reads "file: warning: ..." with no ":line" part.
  if (finding.Line > 0) line += ":" + std::to_string(finding.Line);
  return line + ": warning: " + finding.Message + " [" + InfoOf(finding.Rule).Name + "]";
}

std::string LintText(const LintResult& result, const LintReportContext& context) {
  std::string text;
  for (const auto& f : result.Findings) text += LintFindingLine(f, context) + "\n";
  const Coverage& c = result.DocumentationCoverage;
  text += "documentation coverage: " + CoverageText("procedures", c.Procedures) + ", " +
          CoverageText("parameters", c.Parameters) + ", " + CoverageText("result sets", c.ResultSets);
  // Iterates the std::map in ObjectKind order, so the object kinds always appear in the same order
  // in the summary.
  for (const auto& [kind, count] : c.Objects)
    text += ", " + CoverageText(vb::LCase(ObjectKindPlural(kind)).c_str(), count);
  // Columns are mentioned only when some table or table type has columns, whereas the JSON always
  // reports them.
  if (c.Columns.Total > 0) text += ", " + CoverageText("columns", c.Columns);
  text += "; " + CoverageText("overall", c.Overall()) + "\n";
  // "1 finding" but "0 findings" and "2 findings".
  text += std::to_string(result.Findings.size()) + (result.Findings.size() == 1 ? " finding\n" : " findings\n");
  return text;
}

json LintJson(const LintResult& result, const LintReportContext& context) {
  json findings = json::array();
  for (const auto& f : result.Findings) {
    findings.push_back({{"rule", InfoOf(f.Rule).Name},
                        {"severity", "warning"},
                        {"file", ShownPath(f.File, context)},
                        {"line", f.Line},
                        {"kind", vb::LCase(ObjectKindLabel(f.Kind))},
                        {"object", f.Object},
                        {"message", f.Message}});
    // Procedure findings repeat the object name under "procedure" as well as under "object".
    if (f.Kind == ObjectKind::Procedure) findings.back()["procedure"] = f.Object;
  }
  const Coverage& c = result.DocumentationCoverage;
  json coverage = {{"procedures", CountJson(c.Procedures)},
                   {"parameters", CountJson(c.Parameters)},
                   {"resultSets", CountJson(c.ResultSets)}};
  // Every kind, so that a script finds the same members whichever kinds a run documents.
  for (ObjectKind kind : kObjectKinds) {
    // Procedures are already reported above, so they get no entry among the object kinds.
    if (kind == ObjectKind::Procedure) continue;
    const auto count = c.Objects.find(kind);
    // A kind absent from the map is written as 0/0 (percent 100), so the set of keys stays fixed
    // from run to run.
    coverage[ObjectKindOption(kind)] = CountJson(count == c.Objects.end() ? CoverageCount() : count->second);
  }
  coverage["columns"] = CountJson(c.Columns);
  coverage["overall"] = CountJson(c.Overall());
  return {{"findings", std::move(findings)}, {"coverage", std::move(coverage)}};
}

json LintSarif(const LintResult& result, const LintReportContext& context) {
  json results = json::array();
  for (const auto& f : result.Findings) results.push_back(SarifResult(f, context));
  json driver = {{"name", "tessary"}, {"rules", SarifRules()}};
  // The version member is left out entirely when no tool version is known.
  if (!context.ToolVersion.empty()) driver["version"] = context.ToolVersion;
  return {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
          {"version", "2.1.0"},
          {"runs", json::array({{{"tool", {{"driver", driver}}}, {"results", std::move(results)}}})}};
}

}  // namespace tessary::output
