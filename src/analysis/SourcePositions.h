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

namespace tessary {

class LineIndex {
 public:
  explicit LineIndex(std::string_view text);
  // The 1-based line of the 0-based offset; an offset past the end is on the last line.
  int32_t LineAt(size_t offset) const;

 private:
  std::vector<size_t> lineStarts_;  // 0-based offsets of the second line on
};

// The text with every comment turned into blanks, line breaks kept, so offsets stay valid.
std::string BlankComments(std::string_view text);

// The 0-based offsets of each CREATE or ALTER PROC[EDURE] of the batch outside comments, in order.
std::vector<size_t> ProcedureStatementOffsets(std::string_view batch);

// The 0-based offset of each named parameter's declaration ("@name" outside comments), searched
// in order from `from`, each after the one before; npos for a name that is not found.
std::vector<size_t> ParameterDeclarationOffsets(std::string_view batch, size_t from,
                                                const std::vector<std::string>& names);

}  // namespace tessary
