#include "analysis/NatureAnalysis.h"

#include "run/HTMLGenerator.h"

namespace tessary {

bool HasExecuteSQL(const std::string&) { return false; }
std::string BlankStringLiterals(const std::string& text) { return text; }
bool IsOverridden(const HTMLGenerator& gen, const std::string&) { return gen.OverrideMode; }
void CheckNature(HTMLGenerator&, const std::string&) {}
bool CheckTransaction(const std::string&) { return false; }
void CheckModifiesData(HTMLGenerator&, const std::string&) {}
bool CheckCursor(const std::string&) { return false; }
void CheckReturnValues(HTMLGenerator&, const std::string&) {}
void CheckOverrideNature(HTMLGenerator&, const std::string&) {}

}  // namespace tessary
