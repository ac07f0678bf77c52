#pragma once
// Graphviz in process for the site's drawings: one context for the program, with the dot layout
// and the SVG renderer linked in, and turns taken (Graphviz keeps global state).
#include <gvc.h>

#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>

namespace tessary::inline output {

// Held while a graph is built, laid out and rendered.
std::mutex& GraphvizTurn();
GVC_t* GraphvizContext();
// Lays the graph out with dot and renders it as SVG; a failure raises an error named after where.
std::string RenderSvg(Agraph_t* graph, const std::string& where);

inline char* GraphvizText(const char* text) { return const_cast<char*>(text); }
inline char* GraphvizText(const std::string& text) { return const_cast<char*>(text.c_str()); }
// Sets an attribute of a graph, node or edge.
void SetAttribute(void* object, const char* name, const std::string& value);
// Declares the defaults of one kind of element (AGRAPH, AGNODE or AGEDGE), in the order given.
void SetDefaults(Agraph_t* graph, int kind, std::initializer_list<std::pair<const char*, const char*>> attributes);

}  // namespace tessary::output
