#pragma once
// Finding the SELECTs of a procedure that return rows, with their columns and data sources.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/UserInterface.h"

namespace tessary::inline analysis {

struct BatchState;

// text: the procedure's prepared statement text, CR LF pairs already replaced by blanks.
// Adds the result sets found to the batch's CurrentResultSets, keyed "1",
// "2", ...; the host is yielded to between statements. A statement nested deeper than the
// reader's bound, or with more columns than a select list may have, gives no result set: the host
// is warned and the log says where (place: "file [orders.sql], batch [3]").
void CheckResultSets(BatchState& batch, UserInterface& host, const std::string& text, const std::string& place = {});

// The 0-based offsets in text at which a SELECT that may start a result set begins: not one in
// parentheses, after UNION, after FOR (usesCursors), or inside a string literal (unless
// usesExecuteSql, or the apostrophe before it closes a string).
std::vector<size_t> FindResultSetStatements(std::string_view text, bool usesCursors, bool usesExecuteSql);

}  // namespace tessary::analysis
