#pragma once
// A procedure's nature: the procedures it executes, whether it is transactional, modifies data,
// uses temporary tables or cursors, and the values it returns. The checks read and set the
// batch's state (Executes, CurrentExecs, ChangesData, ...); each one that can fail reports with
// the "HTMLGenerator::<check>::" prefix and the procedure under analysis.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Attributes.h"
#include "foundation/Regex.h"

namespace tessary::inline analysis {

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
// The statements that change data (DELETE [FROM], INSERT [INTO], UPDATE), each match with the
// apostrophes and blanks right before it and the "#" of a temporary table after it.
inline constexpr const char* kDataChangePattern =
    "'*\\s*\\bdelete\\s+(from\\s+)*#*|'*\\s*\\binsert\\s+(into\\s+)*#*|'*\\s*\\bupdate\\s+#*";
// The matches of kDataChangePattern in order, as Regex(kDataChangePattern).ForEachMatch gives them,
// without trying the pattern at every character; visit returns false to stop.
void ForEachDataChange(std::string_view text, const std::function<bool(const RegexMatch&)>& visit);
bool CheckCursor(std::string_view procedure, const std::string& text);
// Refills CurrentReturnValues with the values of the RETURN statements.
void CheckReturnValues(BatchState& batch, const std::string& text);
// The ##TR, ##CU and ##MD tags of an overridden procedure's comments (they only set flags).
void CheckOverrideNature(BatchState& batch, const std::string& comments);

}  // namespace tessary::analysis
