/*
 * Draws one schema's tables as an SVG with Graphviz's cgraph. SchemaDiagramSvg gets one node per
 * table from DiagramBuilder, cached by IndexKey, and one edge per foreign key whose target is
 * catalogued. It then packs the unjoined tables into a grid and renders. TableLabel builds each
 * node's text from the key columns. All Graphviz work runs under the GraphvizTurn lock.
 */
#include "output/SchemaDiagram.h"

#include <map>
#include <set>
#include <vector>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "output/Graphviz.h"
#include "output/OutputFiles.h"
#include "output/SchemaNames.h"

namespace tessary::inline output {

namespace {

// "Orders\nPK OrderId\nFK CustomerId": the table and the columns its keys stand on.
std::string TableLabel(const ObjectDetail& table) {
  // Backslashes are doubled so that Graphviz doesn't read a "\" in a name as an escape; "\\n" puts
  // the name centred on its own line.
  std::string label = vb::Replace(table.Name, "\\", "\\\\") + "\\n";
  for (const auto& column : table.Columns) {
    std::string marks;
    for (const auto& key : table.Keys) {
      if (key.Kind != KeyDetail::Type::PrimaryKey && key.Kind != KeyDetail::Type::ForeignKey) continue;
      for (const auto& name : key.Columns) {
        const char* mark = key.Kind == KeyDetail::Type::PrimaryKey ? "PK" : "FK";
        // Each mark is added once per column: a column in the primary key and two foreign keys
        // reads "PK,FK Id", or "FK,PK" when a foreign key comes first in Keys.
        if (vb::EqualsNoCase(name, column.Name) && marks.find(mark) == std::string::npos)
          marks += (marks.empty() ? "" : ",") + std::string(mark);
      }
    }
    // Columns in no primary or foreign key are left out; "\\l" ends each line left-aligned.
    if (!marks.empty()) label += marks + " " + vb::Replace(column.Name, "\\", "\\\\") + "\\l";
  }
  return label;
}

class DiagramBuilder {
 public:
  DiagramBuilder() {
    // In a strict graph a second foreign key between the same two tables reuses the edge, and the
    // later key's label replaces its tooltip.
    graph_ = agopen(GraphvizText("schema"), Agstrictdirected, nullptr);
    SetDefaults(graph_, AGRAPH,
                {{"rankdir", "LR"}, {"bgcolor", "transparent"}, {"nodesep", "0.3"}, {"fontname", "Helvetica"}});
    SetDefaults(graph_, AGNODE,
                {{"shape", "box"},
                 {"style", "rounded,filled"},
                 {"color", "#c9d6e6"},
                 {"fillcolor", "#f2f7fc"},
                 {"fontcolor", "#1d4f86"},
                 {"fontname", "Helvetica"},
                 {"fontsize", "10"},
                 {"margin", "0.12,0.06"}});
    SetDefaults(graph_, AGEDGE, {{"color", "#8a9bb0"}, {"arrowsize", "0.6"}, {"style", "solid"}});
  }
  ~DiagramBuilder() { agclose(graph_); }
  DiagramBuilder(const DiagramBuilder&) = delete;
  DiagramBuilder& operator=(const DiagramBuilder&) = delete;

  Agraph_t* Graph() const { return graph_; }

  Agnode_t* Node(const ObjectDetail& table, bool ownSchema) {
    // The first call fixes the node's style, since later calls return the cached node. The name
    // "t<IndexKey>" keeps apart two tables that have the same name.
    if (auto found = nodes_.find(table.IndexKey); found != nodes_.end()) return found->second;
    Agnode_t* node = agnode(graph_, GraphvizText("t" + std::to_string(table.IndexKey)), 1);
    SetAttribute(node, "label", TableLabel(table));
    SetAttribute(node, "tooltip", table.Name);
    SetAttribute(node, "URL", table.HTMLFileName());
    // "_top" makes following a box replace the whole page, not only the drawing.
    SetAttribute(node, "target", "_top");
    if (!ownSchema) SetAttribute(node, "style", "rounded,dashed");
    nodes_[table.IndexKey] = node;
    return node;
  }

  void Edge(Agnode_t* from, Agnode_t* to, const std::string& label, bool ownSchema) {
    Agedge_t* edge = agedge(graph_, from, to, nullptr, 1);
    SetAttribute(edge, "tooltip", label);
    if (!ownSchema) SetAttribute(edge, "style", "dashed");
    // Both ends count as joined, so PackAlone leaves them to the layout the edges give.
    joined_.insert(from);
    joined_.insert(to);
  }

  // The tables no key joins stand in a square grid: left alone, dot would stack them in one
  // column as tall as the schema. Invisible edges make each row.
  void PackAlone(const std::vector<Agnode_t*>& tables) {
    std::vector<Agnode_t*> alone;
    for (Agnode_t* node : tables)
      if (!joined_.count(node)) alone.push_back(node);
    // width is the ceiling of the square root: 10 lone tables give width 4 and rows 0-3, 4-7, 8-9,
    // because no edge enters an index that is a multiple of width.
    size_t width = 1;
    while (width * width < alone.size()) ++width;
    for (size_t i = 1; i < alone.size(); ++i) {
      if (i % width == 0) continue;
      SetAttribute(agedge(graph_, alone[i - 1], alone[i], nullptr, 1), "style", "invis");
    }
  }

 private:
  Agraph_t* graph_ = nullptr;
  std::map<int32_t, Agnode_t*> nodes_;
  std::set<Agnode_t*> joined_;  // the tables a foreign key joins
};

}  // namespace

std::vector<std::string> TableSchemas(const ObjectDetails& objects) {
  std::vector<std::string> schemas;
  for (const auto& object : objects) {
    if (object->Kind != ObjectKind::Table) continue;
    const std::string schema = SchemaOf(object->Name);
    bool known = false;
    // Schemas compare without case and keep the first spelling; a name without a dot counts as
    // "dbo".
    for (const auto& s : schemas) known = known || vb::EqualsNoCase(s, schema);
    if (!known) schemas.push_back(schema);
  }
  return schemas;
}

std::string SchemaDiagramFileName(const std::string& schema) { return "schema_" + StableFileStem(schema) + ".svg"; }

std::string SchemaPageName(const std::string& schema) { return "schema-" + StableFileStem(schema) + ".html"; }

std::string SchemaDiagramSvg(const ObjectDetails& objects, const std::string& schema) {
  return WithPrefix(
      "SchemaDiagram::SchemaDiagramSvg::", [&] { return " :: Schema [" + schema + "]"; },
      [&] {
        // The lock is taken before the builder exists, so it is still held when the builder's
        // destructor closes the graph.
        const std::lock_guard<std::mutex> turn(GraphvizTurn());
        DiagramBuilder builder;
        std::vector<Agnode_t*> tables;
        for (const auto& table : objects) {
          if (table->Kind != ObjectKind::Table || !vb::EqualsNoCase(SchemaOf(table->Name), schema)) continue;
          Agnode_t* from = builder.Node(*table, true);
          tables.push_back(from);
          for (const auto& key : table->Keys) {
            if (key.Kind != KeyDetail::Type::ForeignKey) continue;
            const ObjectDetailPtr target = objects.Find(ObjectKind::Table, key.ReferencedTable);
            // A key whose referenced table isn't catalogued draws no edge.
            if (!target) continue;
            const bool own = vb::EqualsNoCase(SchemaOf(target->Name), schema);
            // An unnamed key is labelled with the referenced table's name. A table of another
            // schema gets a dashed box and arrow and is never put in `tables`.
            builder.Edge(from, builder.Node(*target, own), key.Name.empty() ? target->Name : key.Name, own);
          }
        }
        if (tables.empty()) return std::string();
        // This runs after every edge is added, so joined_ is complete when the lone tables are
        // picked.
        builder.PackAlone(tables);
        return RenderSvg(builder.Graph(), "SchemaDiagram");
      });
}

}  // namespace tessary::output
