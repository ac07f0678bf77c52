#include "output/SchemaDiagram.h"

#include <map>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/DetailNames.h"
#include "output/Graphviz.h"

namespace tessary::inline output {

namespace {

std::string SchemaOf(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "dbo" : name.substr(0, dot);
}

// "Orders\nPK OrderId\nFK CustomerId": the table and the columns its keys stand on.
std::string TableLabel(const ObjectDetail& table) {
  std::string label = vb::Replace(table.Name, "\\", "\\\\") + "\\n";
  for (const auto& column : table.Columns) {
    std::string marks;
    for (const auto& key : table.Keys) {
      if (key.Kind != KeyDetail::Type::PrimaryKey && key.Kind != KeyDetail::Type::ForeignKey) continue;
      for (const auto& name : key.Columns) {
        const char* mark = key.Kind == KeyDetail::Type::PrimaryKey ? "PK" : "FK";
        if (vb::EqualsNoCase(name, column.Name) && marks.find(mark) == std::string::npos)
          marks += (marks.empty() ? "" : ",") + std::string(mark);
      }
    }
    if (!marks.empty()) label += marks + " " + vb::Replace(column.Name, "\\", "\\\\") + "\\l";
  }
  return label;
}

class DiagramBuilder {
 public:
  DiagramBuilder() {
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
    if (auto found = nodes_.find(table.IndexKey); found != nodes_.end()) return found->second;
    Agnode_t* node = agnode(graph_, GraphvizText("t" + std::to_string(table.IndexKey)), 1);
    SetAttribute(node, "label", TableLabel(table));
    SetAttribute(node, "tooltip", table.Name);
    SetAttribute(node, "URL", table.HTMLFileName());
    SetAttribute(node, "target", "_top");
    if (!ownSchema) SetAttribute(node, "style", "rounded,dashed");
    nodes_[table.IndexKey] = node;
    return node;
  }

  void Edge(Agnode_t* from, Agnode_t* to, const std::string& label, bool ownSchema) {
    Agedge_t* edge = agedge(graph_, from, to, nullptr, 1);
    SetAttribute(edge, "tooltip", label);
    if (!ownSchema) SetAttribute(edge, "style", "dashed");
  }

 private:
  Agraph_t* graph_ = nullptr;
  std::map<int32_t, Agnode_t*> nodes_;
};

}  // namespace

std::vector<std::string> TableSchemas(const ObjectDetails& objects) {
  std::vector<std::string> schemas;
  for (const auto& object : objects) {
    if (object->Kind != ObjectKind::Table) continue;
    const std::string schema = SchemaOf(object->Name);
    bool known = false;
    for (const auto& s : schemas) known = known || vb::EqualsNoCase(s, schema);
    if (!known) schemas.push_back(schema);
  }
  return schemas;
}

std::string SchemaDiagramFileName(const std::string& schema) {
  std::string file = "schema_";
  for (unsigned char c : schema) file += std::isalnum(c) ? static_cast<char>(c) : '_';
  return file + ".svg";
}

std::string SchemaDiagramSvg(const ObjectDetails& objects, const std::string& schema) {
  return WithPrefix(
      "SchemaDiagram::SchemaDiagramSvg::", [&] { return " :: Schema [" + schema + "]"; },
      [&] {
        const std::lock_guard<std::mutex> turn(GraphvizTurn());
        DiagramBuilder builder;
        bool any = false;
        for (const auto& table : objects) {
          if (table->Kind != ObjectKind::Table || !vb::EqualsNoCase(SchemaOf(table->Name), schema)) continue;
          any = true;
          Agnode_t* from = builder.Node(*table, true);
          for (const auto& key : table->Keys) {
            if (key.Kind != KeyDetail::Type::ForeignKey) continue;
            const ObjectDetailPtr target = objects.Find(ObjectKind::Table, key.ReferencedTable);
            if (!target) continue;
            const bool own = vb::EqualsNoCase(SchemaOf(target->Name), schema);
            builder.Edge(from, builder.Node(*target, own), key.Name.empty() ? target->Name : key.Name, own);
          }
        }
        return any ? RenderSvg(builder.Graph(), "SchemaDiagram") : std::string();
      });
}

}  // namespace tessary::output
