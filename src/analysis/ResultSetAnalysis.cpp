#include "analysis/ResultSetAnalysis.h"

#include "run/HTMLGenerator.h"

namespace tessary {

void CheckResultSets(HTMLGenerator&, const std::string&) {}

}  // namespace tessary
