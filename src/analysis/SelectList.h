#pragma once
// Reading the select list of one SELECT into a ResultSet: which columns it has and how each is
// named, and whether the statement returns rows at all (variable assignments and SELECT ... INTO
// do not).
#include <string>
#include <string_view>

#include "model/ResultSets.h"

namespace tessary::inline analysis {

// text starts at a SELECT. True when this SELECT is not a result set.
bool ParseResultSet(ResultSet& rs, std::string_view text, const std::string& objectName);

// Names one column and appends it to rs's Columns; nothing when skip.
void AddColumn(ResultSet& rs, const std::string& name, const std::string& description, const std::string& objectName,
               bool skip);

// fromText starts with the word FROM. Reads the data sources and, unless keepStars, replaces
// "*" and "alias.*" columns by the tables they stand for.
void AdjustFromAliasesOnResultSets(ResultSet& rs, std::string_view fromText, const std::string& objectName,
                                   bool keepStars);

}  // namespace tessary::analysis
