#pragma once
// The drawings of a page's neighbourhood, laid out by Graphviz in process and written as SVG whose
// boxes link to their pages: a procedure's call graph (who calls it and what it calls, two levels
// each way) and an object's (what reads, changes or references it on the left; what it reads,
// changes, executes or references on the right).
#include <string>
#include <string_view>

namespace tessary::inline model {
class ObjectDetail;
class ProcDetail;
class ProcDetails;
}  // namespace tessary::inline model

namespace tessary::inline output {

// Neighbours drawn per procedure before the rest are summed up as "and N more": for the procedure
// itself, and for each of its callers and callees.
inline constexpr int kCallGraphFirstLevel = 8;
inline constexpr int kCallGraphSecondLevel = 3;

// A drawing wider than this (CSS pixels) is laid out top to bottom, to fit the page's column.
inline constexpr int kGraphColumnWidth = 860;

// The file beside the procedure's page that holds its graph: "12_0.html_calls.svg".
std::string CallGraphFileName(const ProcDetail& proc);
// The file beside an object's page that holds its graph: "tb_3.html_graph.svg".
std::string ObjectGraphFileName(const ObjectDetail& object);

// The size a drawing asks for, in CSS pixels.
struct SvgSize {
  int Width = 0, Height = 0;
};
SvgSize SvgSizeOf(std::string_view svg);
// The element of a page that shows a drawing: no wider than the column (scaled down, never
// clipped, in print too), named for screen readers by label; fallback (HTML) where SVG is not shown.
std::string DrawingHtml(const std::string& file, SvgSize size, const std::string& label, const std::string& fallback);

// The graph of a procedure of the catalogue after the link pass (its called and calling links
// set); empty when it neither calls nor is called. Callers stand on the left, callees on the
// right; procedures outside the catalogue are drawn apart, dashed and without a link. Neighbours
// left out ("and N more") link to the page's list of them. The same catalogue gives the same
// text. Safe to call from several threads (Graphviz is not: calls take turns).
std::string CallGraphSvg(const ProcDetails& procs, const ProcDetail& proc);
// The graph of an object after the link pass; empty when nothing links it to anything.
std::string ObjectGraphSvg(const ObjectDetail& object);

}  // namespace tessary::inline output
