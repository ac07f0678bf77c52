#pragma once
// A procedure's nature: executes, transactional, modifies data, cursors, return values.
#include <string>

namespace tessary {

class HTMLGenerator;

bool HasExecuteSQL(const std::string& text);
std::string BlankStringLiterals(const std::string& text);
bool IsOverridden(const HTMLGenerator& gen, const std::string& source);
void CheckNature(HTMLGenerator& gen, const std::string& text);
bool CheckTransaction(const std::string& text);
void CheckModifiesData(HTMLGenerator& gen, const std::string& text);
bool CheckCursor(const std::string& text);
void CheckReturnValues(HTMLGenerator& gen, const std::string& text);
void CheckOverrideNature(HTMLGenerator& gen, const std::string& comments);

}  // namespace tessary
