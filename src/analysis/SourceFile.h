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
};

// Batch j's plan made ahead, or none: the batch is planned in its turn (as is one whose planning
// failed: its analysis meets the failure itself).
using TakePlan = std::function<std::optional<BatchPlan>(size_t batch)>;

// What ProcessFile does for a file before its first batch, done on a thread of its own: the part
// that depends only on the file and the options. Its reports wait to be made in the file's turn.
struct PreparedFile {
  SourceFile File;
  bool Readable = false;  // false: the file is skipped (its problem is among the reports)
  ScriptStart Start;
  std::exception_ptr Failure;
  std::unique_ptr<RecordedReports> Reports;
  TakePlan Plans;  // empty: every batch is planned in its turn
};
std::unique_ptr<PreparedFile> PrepareFile(const ScriptFiles& scripts, const RunOptions& options,
                                          const SourceFile& file);
// About the bytes a prepared file holds until its turn: its text.
size_t HeldBytes(const PreparedFile& prepared);
// The batches of a prepared file that are to be planned ahead: none when it is not analysed, or
// when its batches are small.
size_t BatchCount(const PreparedFile& prepared);
// Batch j's plan with its separations, made on any thread while the batches before it are
// analysed; none when making it failed. Its log lines and yields stay with the separations, to be
// made where the batch is analysed.
std::optional<BatchPlan> PlanAhead(const RunOptions& options, const PreparedFile& prepared, size_t batch);
// About the bytes a plan holds until its batch's turn.
size_t PlanBytes(const std::optional<BatchPlan>& plan);
// The prepared files waiting for their turn hold about this many bytes at most before the helpers
// wait, besides the files they are preparing: a run of large files is not all held at once.
inline constexpr size_t kPreparedBytesAhead = size_t{64} << 20;
// Each helper prepares at most this many files beyond the one being analysed. Room enough that
// while one large file is prepared (or analysed) the other thread goes on with the small files
// after it: with two, both threads waited for each other about a tenth of a corpus run.
inline constexpr size_t kFilesAheadPerHelper = 8;
// A prepared file's batches are planned ahead of the one being analysed while the plans waiting
// hold less than about this many bytes, so a large script is not held separated and tokenised
// whole besides the batch being analysed; a batch longer than this is planned in its turn.
inline constexpr size_t kPlansAheadPerFile = size_t{1} << 20;
// The batches of a file that are shorter than this on average are each planned in their turn:
// planning them on another thread costs the two threads more in passing the plans than it saves.
inline constexpr size_t kSmallestBatchesPlannedAhead = 1024;
// ProcessFile for a file prepared ahead: its reports are made, then its batches analysed, in the
// order and with the outcome ProcessFile would have.
void ProcessFile(Analysis& analysis, PreparedFile& prepared);

}  // namespace tessary::inline analysis
