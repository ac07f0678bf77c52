/*
 * Turns a list of catalogue changes into a plain-text report, a Markdown report with one table per
 * object, or JSON, and tells whether any change is breaking. Text and Markdown group the changes
 * by ChangedObjectTitle, through ByProcedure, and end or begin with the totals from Count. Only
 * Markdown puts breaking groups and breaking rows first. JSON keeps the input order and adds a
 * summary.
 */
#include "output/DiffReport.h"

#include <algorithm>
#include <map>

#include "foundation/VbText.h"
#include "output/MarkdownText.h"

namespace tessary::inline output {

namespace {

using nlohmann::json;

struct Totals {
  size_t breaking = 0, compatible = 0;
};

Totals Count(const std::vector<CatalogueChange>& changes) {
  Totals t;
  // Each change is counted in exactly one of the two totals, so their sum is the size of the list.
  for (const auto& c : changes) ++(c.Breaking ? t.breaking : t.compatible);
  return t;
}

std::string TotalsText(const Totals& t) {
  // One change reads "1 change: ..."; any other count, including zero, reads "N changes: ...".
  const size_t n = t.breaking + t.compatible;
  return std::to_string(n) + (n == 1 ? " change: " : " changes: ") + std::to_string(t.breaking) + " breaking, " +
         std::to_string(t.compatible) + " compatible";
}

// The changes of each procedure or object, in the order they first appear; breakingFirst puts
// those with a breaking change, and within each its breaking changes, first.
std::vector<std::vector<const CatalogueChange*>> ByProcedure(const std::vector<CatalogueChange>& changes,
                                                             bool breakingFirst) {
  std::vector<std::vector<const CatalogueChange*>> groups;
  // The map only finds a title's group; the groups themselves stay in the order in which their
  // titles first appear.
  std::map<std::string, size_t> index;
  for (const auto& c : changes) {
    auto [it, added] = index.emplace(ChangedObjectTitle(c), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(&c);
  }
  if (breakingFirst) {
    const auto breaking = [](const CatalogueChange* c) { return c->Breaking; };
    for (auto& g : groups) std::stable_partition(g.begin(), g.end(), breaking);
    // Each group's breaking changes must be moved to its front first, so that the front element
    // shows whether the group has any breaking change at all; stable partitions keep the original
    // order within each side.
    std::stable_partition(groups.begin(), groups.end(), [](const auto& g) { return g.front()->Breaking; });
  }
  return groups;
}

std::string Values(const CatalogueChange& c) {
  // Both values give "old -> new", one value gives that value alone, and neither gives an empty
  // string, which DiffText then leaves out.
  if (!c.Old.empty() && !c.New.empty()) return c.Old + " -> " + c.New;
  return c.Old.empty() ? c.New : c.Old;
}

}  // namespace

bool AnyBreaking(const std::vector<CatalogueChange>& changes) {
  return std::any_of(changes.begin(), changes.end(), [](const auto& c) { return c.Breaking; });
}

std::string DiffText(const std::vector<CatalogueChange>& changes) {
  // An empty list prints a single line and no totals.
  if (changes.empty()) return "no interface changes\n";
  std::string text;
  for (const auto& group : ByProcedure(changes, false)) {
    text += ChangedObjectTitle(*group.front()) + "\n";
    for (const CatalogueChange* c : group) {
      text += std::string("  ") + (c->Breaking ? "breaking   " : "compatible ") + KindText(c->Kind);
      if (!c->Subject.empty()) text += " " + c->Subject;
      if (const std::string values = Values(*c); !values.empty()) text += " (" + values + ")";
      text += ": " + c->Rule + "\n";
    }
  }
  return text + TotalsText(Count(changes)) + "\n";
}

std::string DiffMarkdown(const std::vector<CatalogueChange>& changes) {
  if (changes.empty()) return "## Interface changes\n\nNo interface changes.\n";
  const Totals t = Count(changes);
  std::string md = "## Interface changes\n\n" + std::to_string(t.breaking) + " breaking, " +
                   std::to_string(t.compatible) + " compatible.\n";
  for (const auto& group : ByProcedure(changes, true)) {
    md += "\n### " + MarkdownEscape(ChangedObjectTitle(*group.front())) + "\n\n";
    md += "| Class | Change | Of | Old | New | Rule |\n|---|---|---|---|---|---|\n";
    for (const CatalogueChange* c : group) {
      md += std::string("| ") + (c->Breaking ? "**breaking**" : "compatible") + " | " + KindText(c->Kind) + " | " +
            MarkdownCell(c->Subject) + " | " + MarkdownCell(c->Old) + " | " + MarkdownCell(c->New) + " | " +
            MarkdownCell(c->Rule) + " |\n";
    }
  }
  return md;
}

json DiffJson(const std::vector<CatalogueChange>& changes) {
  json list = json::array();
  for (const auto& c : changes) {
    list.push_back({{"kind", vb::LCase(ObjectKindLabel(c.Object))},
                    {"object", c.Name},
                    {"change", KindName(c.Kind)},
                    {"subject", c.Subject},
                    {"old", c.Old},
                    {"new", c.New},
                    {"breaking", c.Breaking},
                    {"rule", c.Rule}});
    // The extra "procedure" key is added only to procedure changes, and repeats the object's name.
    if (c.Object == ObjectKind::Procedure) list.back()["procedure"] = c.Name;
  }
  const Totals t = Count(changes);
  return {{"summary", {{"changes", changes.size()}, {"breaking", t.breaking}, {"compatible", t.compatible}}},
          {"changes", std::move(list)}};
}

}  // namespace tessary::output
