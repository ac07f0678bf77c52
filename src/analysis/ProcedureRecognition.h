#pragma once
// Deciding what a batch holds and turning each procedure it creates or alters into a record of
// the catalogue, with the analyses run in their fixed order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/ObjectRecognition.h"
#include "analysis/RecordedReports.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"
#include "foundation/UserInterface.h"
#include "model/RunOptions.h"

namespace tessary::inline analysis {

struct Analysis;

// what + " [file]." and the request to contact support with the details, then the question.
std::string InternalErrorMessage(const std::string& what, const std::string& fileName, const std::string& details,
                                 const std::string& question);

// A text's code and comments (hidden marks restored in the comments), with the run-log lines that
// separating them wrote.
struct SeparatedText {
  std::string code, comments;
  std::vector<LogRecording::Line> log;
  std::vector<size_t> yields;  // made ahead: the host's yields, each as the log lines before it
};

// One CREATE or ALTER PROCEDURE statement read from its part's text: what its record takes besides
// the batch's state.
struct ProcedureRead {
  std::string Name;
  ParameterDetailsPtr Params;
  std::string Body;  // as analysed, for the raised errors
  std::string ExternalName;
  int32_t Line = 0;
  bool OutputParameter = false;  // an OUTPUT parameter and no result set so far
};

// A procedure part read ahead on another thread, from a batch state of its own (a part begins with
// the state emptied): each statement with the state its record took, the state after the last, and
// the reports made, with a place marked where each record was made.
struct PartRead {
  struct Statement {
    ProcedureRead Read;
    BatchState State;
  };
  std::vector<Statement> Statements;
  BatchState After;
  std::unique_ptr<RecordedReports> Reports;
};

// The batch a plan is made for: the run's options, the file's name as reports give it and the
// batch's number in the file.
struct BatchPlace {
  const RunOptions& Options;
  const std::string& FileName;
  int32_t Number;
};

// What the analysis of a batch reads that depends only on its text and the options: which readers
// it has, where its procedures begin and, for a batch prepared ahead on another thread, the
// separations of its procedure parts and of the whole (when a reader wants the whole and no part
// is the whole), the file's line and the positions of each part, what the object reader reads of
// the text, and each part's procedures read. A separation made ahead writes its log lines and yields to the run's host
// where the batch would have separated.
struct BatchPlan {
  bool IsProcedure = false;
  bool ReadsObjects = false;
  bool ReadsProperties = false;
  std::vector<size_t> Starts;  // of the procedures' parts
  std::vector<std::optional<SeparatedText>> Parts;
  std::vector<int32_t> PartLines;  // the file's line on which each part begins
  std::vector<std::optional<ProcedurePositions>> Positions;
  std::vector<std::optional<PartRead>> Read;
  std::optional<SeparatedText> Whole;
  std::optional<ObjectsPlan> Objects;
};
// batchText: the batch where it stays until the plan is used (the objects' tokens are views into it).
BatchPlan PlanBatch(const RunOptions& options, std::string_view batchText);
// Fills the plan's separations, what the object reader reads of the text, the parts' positions and
// their procedures read; one that fails is left to the batch's analysis, which reports it.
// firstLine: the file's line on which the batch begins.
void SeparateAhead(const BatchPlace& place, std::string_view batchText, int32_t firstLine, BatchPlan& plan);
// About the bytes the parts read ahead hold until their turn.
size_t ReadAheadBytes(const BatchPlan& plan);

// Analyses one batch; a failure is reported to the user, who chooses to go on with the next batch.
// firstLine: the file's line on which the batch begins (its records' lines count from there);
// plan: the batch's plan made ahead, or null to plan it here.
void ProcessBatch(Analysis& analysis, const std::string& batchText, int32_t firstLine = 1, BatchPlan* plan = nullptr);
// True when the text holds CREATE PROCEDURE or ALTER PROCEDURE (comments included).
bool IsProcedureBatch(std::string_view text);
// code: the batch without comments, on one line; source: the batch as split; comments: its comments;
// firstLine: the file's line on which the batch begins; positions: those of source made ahead, or null.
void ProcessProcedure(Analysis& analysis, const std::string& code, const std::string& source,
                      const std::string& comments, int32_t firstLine = 1,
                      const ProcedurePositions* positions = nullptr);
// Joins concatenated literals: 'abc' + 'def' becomes 'abc     def' (same length).
std::string ConcatenateStrings(std::string text);
// CR LF pairs become blanks; when the procedure modifies data, the SELECT of INSERT ... SELECT
// becomes iELECT so that it is not taken for a result set.
std::string AdjustInsertSelect(const BatchState& batch, UserInterface& host, const std::string& text);
// From the first "(" through the first ")" after it (nesting not balanced); empty when missing.
std::string GetParamList(const std::string& text);

}  // namespace tessary::inline analysis
