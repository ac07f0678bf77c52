#pragma once
// The input stage for one script: reading and preparing its text, cutting it into batches and
// analysing each batch into the catalogue.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/Analysis.h"
#include "analysis/Batches.h"
#include "analysis/ProcedureRecognition.h"
#include "analysis/RecordedReports.h"
#include "analysis/SourcePositions.h"
#include "foundation/ErrorHandler.h"

namespace tessary::inline analysis {

// A failure is reported to the user, who chooses to go on with the next file or to stop the run
// (through the progress's AbortProcessing). The user's abort is looked at before every batch.
void ProcessFile(Analysis& analysis, const SourceFile& file);
// The same for a script's text already read and decoded (UTF-8), for analysis.Input.
void ProcessScript(Analysis& analysis, std::string sourceText);

// A script read and prepared up to its first batch: the text, its batches and its lines.
struct ScriptStart {
  std::string Text;  // the batches are views into it: a start is never moved once made
  Batches Parts;
  std::optional<LineIndex> Lines;
  // Prepared ahead: the plan of each batch, or none where making it failed (the batch's analysis
  // then meets the failure itself). Empty when the file is read in its turn.
  std::vector<std::optional<BatchPlan>> Plans;
};

// What ProcessFile does for a file before its first batch, done on a thread of its own: the part
// that depends only on the file and the options. Its reports wait to be made in the file's turn.
struct PreparedFile {
  SourceFile File;
  bool Readable = false;  // false: the file is skipped (its problem is among the reports)
  ScriptStart Start;
  std::exception_ptr Failure;
  std::unique_ptr<RecordedReports> Reports;
};
std::unique_ptr<PreparedFile> PrepareFile(const ScriptFiles& scripts, const RunOptions& options,
                                          const SourceFile& file);
// About the bytes a prepared file holds until its turn: its text and its batches' plans.
size_t HeldBytes(const PreparedFile& prepared);
// The prepared files waiting for their turn hold about this many bytes at most before the helpers
// wait, besides the files they are preparing: a run of large files is not all held at once.
inline constexpr size_t kPreparedBytesAhead = size_t{64} << 20;
// Each helper prepares at most this many files beyond the one being analysed. Room enough that
// while one large file is prepared (or analysed) the other thread goes on with the small files
// after it: with two, both threads waited for each other about a tenth of a corpus run.
inline constexpr size_t kFilesAheadPerHelper = 8;
// A prepared file's batches get tokens and positions made ahead until these hold about this many
// bytes; the batches after that make their own in their turn, so a large script is not held
// tokenised whole besides the one being analysed.
inline constexpr size_t kExtrasAheadPerFile = size_t{8} << 20;
// ProcessFile for a file prepared ahead: its reports are made, then its batches analysed, in the
// order and with the outcome ProcessFile would have.
void ProcessFile(Analysis& analysis, PreparedFile& prepared);

}  // namespace tessary::inline analysis
