#pragma once
// Reading the FROM clause of a SELECT (tables, joins, aliases, hints, derived tables, join groups,
// UNION continuations) and its WHERE clause, whose sub-queries add further data sources.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Attributes.h"
#include "model/ResultSets.h"

namespace tessary::inline analysis {

// text: the FROM clause without the word FROM. Fills rs's DataSources and the three alias lists
// (alias or table -> table name; derived-table data source -> its description).
void ParseTableDetails(ResultSet& rs, std::string_view text, const std::string& objectName, Attributes& primary,
                       Attributes& secondary, Attributes& rowsets);

// Position (1-based) of the " from " of the SELECT that follows a UNION in text, or 0.
int32_t LocateUnionMarker(std::string_view text, const std::string& objectName);

// The leading part of text that belongs to the search condition that text starts with.
std::string ParsePredicate(std::string_view text, const std::string& objectName);

// text starts with WHERE (or is a condition): adds the data sources of its sub-queries.
void ProcessWhereClause(ResultSet& rs, std::string_view text, const std::string& objectName);

// Adds the data sources of every sub-query in text.
void CheckAdditionalResultSets(ResultSet& rs, std::string_view text, const std::string& objectName);

}  // namespace tessary::analysis
