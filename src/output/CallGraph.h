#pragma once
// A procedure's call graph: who calls it and what it calls, two levels each way, laid out by
// Graphviz in process and written as SVG whose boxes link to the procedures' pages.
#include <string>

namespace tessary::inline model {
class ProcDetail;
class ProcDetails;
}  // namespace tessary::inline model

namespace tessary::inline output {

// Neighbours drawn per procedure before the rest are summed up as "and N more": for the procedure
// itself, and for each of its callers and callees.
inline constexpr int kCallGraphFirstLevel = 8;
inline constexpr int kCallGraphSecondLevel = 3;

// The file beside the procedure's page that holds its graph: "12_0.html_calls.svg".
std::string CallGraphFileName(const ProcDetail& proc);

// The graph of a procedure of the catalogue after the link pass (its called and calling links
// set); empty when it neither calls nor is called. Callers stand on the left, callees on the
// right; procedures outside the catalogue are drawn apart, dashed and without a link. The same
// catalogue gives the same text. Safe to call from several threads (Graphviz is not: calls take
// turns).
std::string CallGraphSvg(const ProcDetails& procs, const ProcDetail& proc);

}  // namespace tessary::inline output
