#include "output/CallGraph.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/ProcDetails.h"
#include "output/Graphviz.h"

namespace tessary::inline output {
namespace {

constexpr size_t kLabelLength = 48;  // longer names are cut in the box; the tooltip has them whole

// A label as Graphviz shows it: backslashes would start its escape sequences, so they are doubled.
std::string Label(const std::string& name) {
  std::string shown = name.size() > kLabelLength ? vb::Left(name, kLabelLength - 1) + "\xE2\x80\xA6" : name;
  return vb::Replace(shown, "\\", "\\\\");
}

enum class Side { Callers, Callees };

const LinkDetails& Links(const ProcDetail& proc, Side side) {
  return side == Side::Callers ? *proc.CallingProcedures : *proc.CalledProcedures;
}

std::vector<LinkDetailPtr> ByName(const LinkDetails& links) {
  std::vector<LinkDetailPtr> sorted(links.begin(), links.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const LinkDetailPtr& a, const LinkDetailPtr& b) {
    return vb::LCase(a->Name) < vb::LCase(b->Name);
  });
  return sorted;
}

class CallGraphBuilder {
 public:
  explicit CallGraphBuilder(const ProcDetails& procs) : procs_(procs) {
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
    SetDefaults(graph_, AGEDGE, {{"color", "#8a9bb0"}, {"arrowsize", "0.6"}});
  }
  ~CallGraphBuilder() { agclose(graph_); }
  CallGraphBuilder(const CallGraphBuilder&) = delete;
  CallGraphBuilder& operator=(const CallGraphBuilder&) = delete;

  Agraph_t* Graph() const { return graph_; }

  void Draw(const ProcDetail& proc) {
    Agnode_t* centre = NewNode(graph_, proc.Name);
    nodes_[proc.HTMLFileName()] = centre;
    SetAttribute(centre, "fillcolor", "#2f6fb3");
    SetAttribute(centre, "color", "#2f6fb3");
    SetAttribute(centre, "fontcolor", "#ffffff");
    DrawSide(proc, centre, Side::Callers);
    DrawSide(proc, centre, Side::Callees);
  }

 private:
  void DrawSide(const ProcDetail& proc, Agnode_t* centre, Side side) {
    const std::vector<LinkDetailPtr> first = ByName(Links(proc, side));
    const size_t shown = std::min<size_t>(first.size(), kCallGraphFirstLevel);
    for (size_t i = 0; i < shown; ++i) {
      Agnode_t* neighbour = NodeFor(*first[i]);
      Connect(side, centre, neighbour);
      if (!first[i]->HasPage() || !procs_.Exists(first[i]->Name, true)) continue;
      const std::vector<LinkDetailPtr> second = ByName(Links(*procs_.Item(first[i]->Name, true), side));
      const size_t shownSecond = std::min<size_t>(second.size(), kCallGraphSecondLevel);
      for (size_t j = 0; j < shownSecond; ++j) Connect(side, neighbour, NodeFor(*second[j]));
      More(side, neighbour, second.size() - shownSecond, first[i]->HTMLFileName());
    }
    More(side, centre, first.size() - shown, "");
  }

  // Callers point at the procedure they call, so they stand to its left.
  void Connect(Side side, Agnode_t* from, Agnode_t* to) {
    if (side == Side::Callers) std::swap(from, to);
    agedge(graph_, from, to, nullptr, 1);
  }

  Agnode_t* NodeFor(const LinkDetail& link) {
    const bool catalogued = link.HasPage();
    const std::string key = catalogued ? link.HTMLFileName() : "outside:" + vb::LCase(link.Name);
    if (auto found = nodes_.find(key); found != nodes_.end()) return found->second;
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

  // The neighbours left out, as one entry that leads to the page that lists them all.
  void More(Side side, Agnode_t* next, size_t count, const std::string& page) {
    if (count == 0) return;
    Agnode_t* more = NewNode(graph_, "and " + std::to_string(count) + " more");
    SetAttribute(more, "shape", "plaintext");
    SetAttribute(more, "style", "");
    SetAttribute(more, "fontcolor", "#5b6775");
    if (!page.empty()) {
      SetAttribute(more, "URL", page);
      SetAttribute(more, "target", "_top");
    }
    Connect(side, next, more);
  }

  Agnode_t* NewNode(Agraph_t* where, const std::string& name) {
    Agnode_t* node = agnode(where, GraphvizText("n" + std::to_string(++count_)), 1);
    SetAttribute(node, "label", Label(name));
    SetAttribute(node, "tooltip", name);
    return node;
  }

  // Procedures outside the catalogue share one dashed frame.
  Agraph_t* Outside() {
    if (!outside_) {
      outside_ = agsubg(graph_, GraphvizText("cluster_outside"), 1);
      SetAttribute(outside_, "label", "not in the catalogue");
      SetAttribute(outside_, "style", "dashed,rounded");
      SetAttribute(outside_, "color", "#c3cbd5");
      SetAttribute(outside_, "fontcolor", "#7b8794");
    }
    return outside_;
  }

  const ProcDetails& procs_;
  Agraph_t* graph_ = nullptr;
  Agraph_t* outside_ = nullptr;
  std::map<std::string, Agnode_t*> nodes_;
  int count_ = 0;
};

}  // namespace

std::string CallGraphFileName(const ProcDetail& proc) { return proc.HTMLFileName() + "_calls.svg"; }

std::string CallGraphSvg(const ProcDetails& procs, const ProcDetail& proc) {
  if (proc.CalledProcedures->Count() == 0 && proc.CallingProcedures->Count() == 0) return {};
  return WithPrefix(
      "CallGraph::CallGraphSvg::", [&] { return " :: Procedure [" + proc.Name + "]"; },
      [&] {
        const std::lock_guard<std::mutex> turn(GraphvizTurn());
        CallGraphBuilder builder(procs);
        builder.Draw(proc);
        return RenderSvg(builder.Graph(), "CallGraph");
      });
}

}  // namespace tessary::output
