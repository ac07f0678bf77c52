#pragma once
// A procedure's nature: the procedures it executes, whether it is transactional, modifies data,
// uses temporary tables or cursors, and the values it returns. The checks read and set the
// batch's state (Executes, CurrentExecs, ChangesData, ...); each one that can fail reports with
// the "HTMLGenerator::<check>::" prefix and the procedure under analysis.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/Regex.h"

namespace tessary {

struct BatchState;

// True when the text calls sp_executesql.
bool HasExecuteSQL(const std::string& text);
// The text with every apostrophe-quoted literal emptied to '' (an unpaired apostrophe and what
// follows it are kept).
std::string BlankStringLiterals(const std::string& text);
// Whether the procedure is documented from its tags (##OV / ##NOV in the batch source).
bool IsOverridden(bool overrideMode, const std::string& source);

// Sets Executes, CurrentExecs, Transactional, ChangesData, UsesTempTables and UsesCursors.
void CheckNature(BatchState& batch, const std::string& text);
// Adds the object of every EXEC match to execs ("Dynamic SQL #n" for strings and variables).
void AddExecutes(BatchState& batch, const std::string& text, const std::vector<RegexMatch>& matches, Attributes& execs);
bool CheckTransaction(std::string_view procedure, const std::string& text);
// Sets ChangesData and UsesTempTables.
void CheckModifiesData(BatchState& batch, const std::string& text);
bool CheckCursor(std::string_view procedure, const std::string& text);
// Refills CurrentReturnValues with the values of the RETURN statements.
void CheckReturnValues(BatchState& batch, const std::string& text);
// The ##TR, ##CU and ##MD tags of an overridden procedure's comments (they only set flags).
void CheckOverrideNature(BatchState& batch, const std::string& comments);

}  // namespace tessary
