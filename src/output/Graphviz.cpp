#include "output/Graphviz.h"

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"

// The two Graphviz plugins the drawings need, linked in rather than found through Graphviz's
// plugin configuration: dot's layout and the SVG renderer. Without a text-layout plugin Graphviz
// measures labels with its own font metrics, which makes the drawing the same on every machine.
extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_core_LTX_library;
}

namespace tessary::inline output {

namespace {

int LogGraphvizMessage(char* text) {
  WriteLog("Graphviz: " + vb::Trim(text), LogAlways);
  return 0;
}

}  // namespace

std::mutex& GraphvizTurn() {
  static std::mutex turn;
  return turn;
}

GVC_t* GraphvizContext() {
  static GVC_t* const context = [] {
    static const lt_symlist_t builtins[] = {
        {"gvplugin_dot_layout_LTX_library", static_cast<void*>(&gvplugin_dot_layout_LTX_library)},
        {"gvplugin_core_LTX_library", static_cast<void*>(&gvplugin_core_LTX_library)},
        {nullptr, nullptr}};
    agseterrf(LogGraphvizMessage);
    agseterr(AGERR);
    return gvContextPlugins(builtins, 0);
  }();
  return context;
}

std::string RenderSvg(Agraph_t* graph, const std::string& where) {
  GVC_t* context = GraphvizContext();
  if (gvLayout(context, graph, "dot") != 0) RaiseError(ErrInvalidArgument, where, "layout failed");
  char* data = nullptr;
  unsigned int length = 0;
  const int rendered = gvRenderData(context, graph, "svg", &data, &length);
  std::string svg = rendered == 0 && data ? std::string(data, length) : std::string();
  gvFreeRenderData(data);
  gvFreeLayout(context, graph);
  if (svg.empty()) RaiseError(ErrInvalidArgument, where, "rendering failed");
  return svg;
}

void SetAttribute(void* object, const char* name, const std::string& value) {
  agsafeset(object, GraphvizText(name), GraphvizText(value), GraphvizText(""));
}

void SetDefaults(Agraph_t* graph, int kind, std::initializer_list<std::pair<const char*, const char*>> attributes) {
  for (const auto& [name, value] : attributes) agattr(graph, kind, GraphvizText(name), GraphvizText(value));
}

}  // namespace tessary::output
