#pragma once
// Where things stand in a script: the line of an offset (CR LF, LF and a lone CR each end a
// line), the statements that create or alter a procedure, and the declarations of its parameters.
// Works on batch text whose quote and comment marks inside strings and comments are hidden, so
// that every visible "--", "/*" and "'" is real.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ParameterDetails.h"

namespace tessary::inline analysis {

// Offsets are held in 4 bytes: a script file is far smaller than 4 GB (its size is limited when
// it is read); a longer text is refused.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text);
  // The 1-based line of the 0-based offset; an offset past the end is on the last line.
  int32_t LineAt(size_t offset) const;
  size_t Bytes() const { return lineStarts_.size() * sizeof(uint32_t); }

 private:
  std::vector<uint32_t> lineStarts_;  // 0-based offsets of the second line on
};

// The text with every comment turned into blanks, line breaks kept, so offsets stay valid.
std::string BlankComments(std::string_view text);

// The 0-based offsets of each CREATE or ALTER PROC[EDURE] of the batch outside comments, in order.
std::vector<size_t> ProcedureStatementOffsets(std::string_view batch);

// Where each procedure of the batch begins, 0-based: the first at the batch's start, each further
// one on the line after the code before its CREATE or ALTER statement, so that the comments right
// above a statement go with it.
std::vector<size_t> ProcedureStarts(std::string_view batch);

// The 0-based offset of each named parameter's declaration ("@name" outside comments), searched
// in order from `from`, each after the one before; npos for a name that is not found.
std::vector<size_t> ParameterDeclarationOffsets(std::string_view batch, size_t from,
                                                const std::vector<std::string>& names);

// Where the procedures of one batch and their parameters' declarations stand in the file.
class ProcedurePositions {
 public:
  // source: the batch text; firstLine: the file's line on which it begins.
  ProcedurePositions(const std::string& source, int32_t firstLine);
  // The line of the batch's ordinal-th (0-based) CREATE or ALTER statement; 0 when not found.
  int32_t StatementLine(size_t ordinal) const;
  // Sets the Line of each parameter whose declaration follows that statement.
  void SetParameterLines(size_t ordinal, ParameterDetails& params) const;

 private:
  int32_t FileLine(size_t offset) const { return firstLine_ + lines_.LineAt(offset) - 1; }
  LineIndex lines_;
  std::string lower_;  // the batch lower-cased, its comments blanked
  std::vector<size_t> statements_;
  int32_t firstLine_;
};

}  // namespace tessary::analysis
