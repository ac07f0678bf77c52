/*
 * Draws call graphs with Graphviz as SVG. For a procedure it shows its callers and callees plus
 * one further level of each; for another object it shows every link list of its page around it.
 * GraphBuilder owns one strict directed graph and creates each node once per page file name, or
 * once per lower-cased name for links without a page. It cuts long lists to their first entries
 * plus an "and N more" entry, and points caller-side edges at the centre. Each drawing holds the
 * GraphvizTurn mutex while it builds and renders. SvgSizeOf and DrawingHtml turn the drawing's
 * point size into the pixel size of the element that embeds it.
 */
#include "output/CallGraph.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "model/ProcDetails.h"
#include "model/SqlObjects.h"
#include "output/Graphviz.h"

namespace tessary::inline output {
namespace {

constexpr size_t kLabelLength = 48;  // longer names are cut in the box; the tooltip has them whole

// A label as Graphviz shows it: backslashes would start its escape sequences, so they are doubled.
std::string Label(const std::string& name) {
  // A name over 48 bytes keeps its first 47 bytes plus one trailing mark. Backslashes are doubled
  // only after cutting, so the limit counts the name as written.
  std::string shown = name.size() > kLabelLength ? vb::Left(name, kLabelLength - 1) + "\xE2\x80\xA6" : name;
  return vb::Replace(shown, "\\", "\\\\");
}

enum class Side { Callers, Callees };

// One list of neighbours drawn on one side of the centre; what is left out ("and N more") leads
// to more, the section of a page that lists them all.
struct Neighbours {
  const LinkDetails* Links;
  Side Where;
  const char* Edge;  // the edge's tooltip: what the link means
  std::string More;
};

const LinkDetails& Links(const ProcDetail& proc, Side side) {
  return side == Side::Callers ? *proc.CallingProcedures : *proc.CalledProcedures;
}

// The section of a procedure page that lists its callers or callees.
std::string ListOf(const std::string& page, Side side) {
  return page + (side == Side::Callers ? "#calling-procedures" : "#called-procedures");
}

std::vector<LinkDetailPtr> ByName(const LinkDetails& links) {
  std::vector<LinkDetailPtr> sorted(links.begin(), links.end());
  // Compared case-insensitively; the stable sort keeps names that differ only in case in their
  // link order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const LinkDetailPtr& a, const LinkDetailPtr& b) {
    return vb::LCase(a->Name) < vb::LCase(b->Name);
  });
  return sorted;
}

class GraphBuilder {
 public:
  GraphBuilder() {
    // A strict graph, so agedge with create set returns the existing edge instead of adding a
    // second one between the same two nodes.
    graph_ = agopen(GraphvizText("calls"), Agstrictdirected, nullptr);
    SetDefaults(graph_, AGRAPH,
                {{"rankdir", "LR"},
                 {"nodesep", "0.12"},
                 {"ranksep", "0.45"},
                 {"bgcolor", "transparent"},
                 {"fontname", "Helvetica"},
                 {"fontsize", "9"}});
    SetDefaults(graph_, AGNODE,
                {{"shape", "box"},
                 {"style", "rounded,filled"},
                 {"color", "#c9d6e6"},
                 {"fillcolor", "#f2f7fc"},
                 {"fontcolor", "#1d4f86"},
                 {"fontname", "Helvetica"},
                 {"fontsize", "10"},
                 {"height", "0.3"},
                 {"margin", "0.12,0.04"}});
    SetDefaults(graph_, AGEDGE, {{"color", "#8a9bb0"}, {"arrowsize", "0.6"}, {"tooltip", ""}});
  }
  // agclose frees the whole graph with its subgraph, nodes and edges. Copying is deleted so that
  // no two builders close the same graph.
  ~GraphBuilder() { agclose(graph_); }
  GraphBuilder(const GraphBuilder&) = delete;
  GraphBuilder& operator=(const GraphBuilder&) = delete;

  Agraph_t* Graph() const { return graph_; }

  Agnode_t* Centre(const std::string& name, const std::string& page) {
    Agnode_t* centre = NewNode(graph_, name);
    // The centre is registered under its page, so a neighbour whose page is the centre's reuses
    // the centre node instead of drawing it twice.
    nodes_[page] = centre;
    SetAttribute(centre, "fillcolor", "#2f6fb3");
    SetAttribute(centre, "color", "#2f6fb3");
    SetAttribute(centre, "fontcolor", "#ffffff");
    return centre;
  }

  // The first neighbours of a list beside next, the rest as "and N more"; returns those drawn.
  std::vector<LinkDetailPtr> Draw(Agnode_t* next, const Neighbours& list, size_t most) {
    // Twelve links with most set to 8 draw the first 8 by name and add one "and 4 more" entry. The
    // drawn links are returned so the caller can expand them.
    std::vector<LinkDetailPtr> shown = ByName(*list.Links);
    const size_t total = shown.size();
    if (shown.size() > most) shown.resize(most);
    for (const LinkDetailPtr& link : shown) Connect(list, next, NodeFor(*link));
    More(list, next, total - shown.size());
    return shown;
  }

  Agnode_t* NodeFor(const LinkDetail& link) {
    const bool catalogued = link.HasPage();
    // Linked pages are keyed by file name; other names are keyed by "outside:" plus the
    // lower-cased name, so different spellings of one outside name share a node.
    const std::string key = catalogued ? link.HTMLFileName() : "outside:" + vb::LCase(link.Name);
    if (auto found = nodes_.find(key); found != nodes_.end()) return found->second;
    // Names without a page go into the shared cluster and get no URL, so clicking them leads
    // nowhere.
    Agnode_t* node = NewNode(catalogued ? graph_ : Outside(), link.Name);
    if (catalogued) {
      SetAttribute(node, "URL", link.HTMLFileName());
      SetAttribute(node, "target", "_top");
    } else {
      SetAttribute(node, "style", "rounded,dashed");
      SetAttribute(node, "color", "#9aa5b1");
      SetAttribute(node, "fontcolor", "#5b6775");
    }
    nodes_[key] = node;
    return node;
  }

 private:
  // Callers (and whatever uses the centre) point at it, so they stand to its left.
  void Connect(const Neighbours& list, Agnode_t* from, Agnode_t* to) {
    // With rankdir LR, edges that point at next place callers to its left. At the second level
    // this puts a caller's own callers further left.
    if (list.Where == Side::Callers) std::swap(from, to);
    Agedge_t* edge = agedge(graph_, from, to, nullptr, 1);
    SetAttribute(edge, "tooltip", list.Edge);
  }

  // The neighbours left out, as one entry that leads to the list of them all.
  void More(const Neighbours& list, Agnode_t* next, size_t count) {
    if (count == 0) return;
    // Each call makes a new node that is not entered in nodes_, so every cut list gets its own
    // "more" entry.
    Agnode_t* more = NewNode(graph_, "and " + std::to_string(count) + " more");
    SetAttribute(more, "shape", "plaintext");
    SetAttribute(more, "style", "");
    SetAttribute(more, "fontcolor", "#4a5563");
    if (!list.More.empty()) {
      SetAttribute(more, "URL", list.More);
      SetAttribute(more, "target", "_top");
    }
    Connect(list, next, more);
  }

  Agnode_t* NewNode(Agraph_t* where, const std::string& name) {
    // Node ids n1, n2, ... are unique within one builder. The label may be cut, while the tooltip
    // always holds the whole name.
    Agnode_t* node = agnode(where, GraphvizText("n" + std::to_string(++count_)), 1);
    SetAttribute(node, "label", Label(name));
    SetAttribute(node, "tooltip", name);
    return node;
  }

  // Names outside the catalogue share one dashed frame.
  Agraph_t* Outside() {
    if (!outside_) {
      // Graphviz draws a frame only around subgraphs whose names begin with "cluster", so the name
      // matters.
      outside_ = agsubg(graph_, GraphvizText("cluster_outside"), 1);
      SetAttribute(outside_, "label", "not in the catalogue");
      SetAttribute(outside_, "style", "dashed,rounded");
      SetAttribute(outside_, "color", "#c3cbd5");
      SetAttribute(outside_, "fontcolor", "#5b6775");
    }
    return outside_;
  }

  Agraph_t* graph_ = nullptr;
  Agraph_t* outside_ = nullptr;
  std::map<std::string, Agnode_t*> nodes_;
  int count_ = 0;
};

// Laid out left to right; a drawing wider than the page's column is laid out top to bottom when
// that is narrower.
std::string Render(Agraph_t* graph, const char* where) {
  std::string svg = RenderSvg(graph, where);
  // The drawing is kept left to right when it fits the column. Otherwise it is rendered again top
  // to bottom, and the narrower result wins. On a tie the left-to-right drawing stays.
  if (SvgSizeOf(svg).Width <= kGraphColumnWidth) return svg;
  SetAttribute(graph, "rankdir", "TB");
  std::string upright = RenderSvg(graph, where);
  return SvgSizeOf(upright).Width < SvgSizeOf(svg).Width ? upright : svg;
}

bool AnyLinks(const std::vector<Neighbours>& lists) {
  for (const Neighbours& list : lists)
    if (list.Links->Count() > 0) return true;
  return false;
}

// The lists of an object's page drawn around it: what uses it on the left, what it uses on the right.
std::vector<Neighbours> ObjectNeighbours(const ObjectDetail& object) {
  const std::string page = object.HTMLFileName();
  const bool isType = object.Kind == ObjectKind::TableType;
  std::vector<Neighbours> lists = {
      {object.ReadByLinks.get(), Side::Callers, "reads", page + (isType ? "#used-by" : "#read-by")},
      {object.ChangedByLinks.get(), Side::Callers, "changes", page + "#changed-by"},
      {object.ReferencedBy.get(), Side::Callers, "foreign key", page + "#referenced-by-foreign-keys"},
      {object.ReadLinks.get(), Side::Callees, "reads", page + "#data-sources"},
      {object.ChangeLinks.get(), Side::Callees, "changes", page + "#data-changed"},
      {object.CallLinks.get(), Side::Callees, "executes", page + "#called-procedures"},
      {object.ReferencesTo.get(), Side::Callees, "foreign key", page + "#references-foreign-keys"}};
  // Objects show the triggers on them on the caller side. A trigger shows what it fires on, on the
  // callee side, and links to "#fires".
  if (object.Kind != ObjectKind::Trigger)
    lists.push_back({object.TriggerLinks.get(), Side::Callers, "fires on", page + "#triggers"});
  else
    lists.push_back({object.TriggerLinks.get(), Side::Callees, "fires on", page + "#fires"});
  return lists;
}

}  // namespace

// For example, a page "x.html" gets "x.html_calls.svg"; the page name stays in the file name.
std::string CallGraphFileName(const ProcDetail& proc) { return proc.HTMLFileName() + "_calls.svg"; }

std::string ObjectGraphFileName(const ObjectDetail& object) { return object.HTMLFileName() + "_graph.svg"; }

SvgSize SvgSizeOf(std::string_view svg) {
  // <svg width="123pt" height="45pt" ...>: points, 3/4 of a CSS pixel.
  const auto points = [&](std::string_view attribute) {
    // The search string starts with a blank, so attributes such as stroke-width do not match. The
    // first match in the text is the one read, and a missing attribute gives 0.
    const size_t at = svg.find(attribute);
    if (at == std::string_view::npos) return 0;
    // strtod stops at "pt". For example, 45pt gives 60 px, and 100pt gives 133.33 + 0.5, cut to
    // 133.
    return static_cast<int>(std::strtod(std::string(svg.substr(at + attribute.size(), 16)).c_str(), nullptr) * 4 / 3 +
                            0.5);
  };
  return {points(" width=\""), points(" height=\"")};
}

std::string DrawingHtml(const std::string& file, SvgSize size, const std::string& label, const std::string& fallback) {
  const std::string width = std::to_string(size.Width), height = std::to_string(size.Height);
  // The label is escaped; file and fallback are inserted as given. The aspect-ratio keeps the
  // drawing's proportions when CSS resizes it.
  return "<div class=\"tsGraph\"><object type=\"image/svg+xml\" data=\"" + file + "\" width=\"" + width +
         "\" height=\"" + height + "\" style=\"aspect-ratio: " + width + " / " + height +
         "\" role=\"img\" aria-label=\"" + HtmlEscape(label) + "\">" + fallback + "</object></div>";
}

std::string CallGraphSvg(const ProcDetails& procs, const ProcDetail& proc) {
  // A procedure with no links either way gets an empty string, with no drawing and no Graphviz
  // work.
  if (proc.CalledProcedures->Count() == 0 && proc.CallingProcedures->Count() == 0) return {};
  return WithPrefix(
      "CallGraph::CallGraphSvg::", [&] { return " :: Procedure [" + proc.Name + "]"; },
      [&] {
        // Held across building and rendering, so only one graph is made at a time across threads.
        const std::lock_guard<std::mutex> turn(GraphvizTurn());
        GraphBuilder builder;
        const std::string page = proc.HTMLFileName();
        Agnode_t* centre = builder.Centre(proc.Name, page);
        for (const Side side : {Side::Callers, Side::Callees}) {
          const char* edge = "executes";
          for (const LinkDetailPtr& first :
               builder.Draw(centre, {&Links(proc, side), side, edge, ListOf(page, side)}, kCallGraphFirstLevel)) {
            // Only first-level neighbours that have a page and are themselves catalogued
            // procedures are expanded, each with its own list on the same side.
            if (!first->HasPage() || !procs.Exists(first->Name, true)) continue;
            const ProcDetail& next = *procs.Item(first->Name, true);
            // Its node comes from NodeFor, so a procedure seen at both levels is drawn once and
            // the edges meet at it.
            builder.Draw(builder.NodeFor(*first), {&Links(next, side), side, edge, ListOf(first->HTMLFileName(), side)},
                         kCallGraphSecondLevel);
          }
        }
        return Render(builder.Graph(), "CallGraph");
      });
}

std::string ObjectGraphSvg(const ObjectDetail& object) {
  const std::vector<Neighbours> lists = ObjectNeighbours(object);
  // The lists are checked before the lock is taken, so objects with no links never wait on it.
  if (!AnyLinks(lists)) return {};
  return WithPrefix(
      "CallGraph::ObjectGraphSvg::", [&] { return " :: Object [" + object.Name + "]"; },
      [&] {
        const std::lock_guard<std::mutex> turn(GraphvizTurn());
        GraphBuilder builder;
        Agnode_t* centre = builder.Centre(object.Name, object.HTMLFileName());
        // Objects get one level only; each list is cut at kCallGraphFirstLevel.
        for (const Neighbours& list : lists) builder.Draw(centre, list, kCallGraphFirstLevel);
        return Render(builder.Graph(), "ObjectGraph");
      });
}

}  // namespace tessary::output
