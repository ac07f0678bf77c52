#pragma once
// Deciding what a batch holds and turning each procedure it creates or alters into a record of
// the catalogue, with the analyses run in their fixed order.
#include <cstdint>
#include <string>

#include "foundation/UserInterface.h"

namespace tessary::inline analysis {

struct Analysis;
struct BatchState;

// what + " [file]." and the request to contact support with the details, then the question.
std::string InternalErrorMessage(const std::string& what, const std::string& fileName, const std::string& details,
                                 const std::string& question);

// Analyses one batch; a failure is reported to the user, who chooses to go on with the next batch.
// firstLine: the file's line on which the batch begins (its records' lines count from there).
void ProcessBatch(Analysis& analysis, const std::string& batchText, int32_t firstLine = 1);
// True when the text holds CREATE PROCEDURE or ALTER PROCEDURE (comments included).
bool IsProcedureBatch(const std::string& text);
// code: the batch without comments, on one line; source: the batch as split; comments: its comments;
// firstLine: the file's line on which the batch begins.
void ProcessProcedure(Analysis& analysis, const std::string& code, const std::string& source,
                      const std::string& comments, int32_t firstLine = 1);
// Joins concatenated literals: 'abc' + 'def' becomes 'abc     def' (same length).
std::string ConcatenateStrings(std::string text);
// CR LF pairs become blanks; when the procedure modifies data, the SELECT of INSERT ... SELECT
// becomes iELECT so that it is not taken for a result set.
std::string AdjustInsertSelect(const BatchState& batch, UserInterface& host, const std::string& text);
// From the first "(" through the first ")" after it (nesting not balanced); empty when missing.
std::string GetParamList(const std::string& text);

}  // namespace tessary::analysis
