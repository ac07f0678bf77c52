#pragma once
// The programmable objects a batch defines besides procedures: CREATE, ALTER and CREATE OR ALTER of
// functions, views, triggers and table types, CREATE TABLE with its columns and constraints,
// ALTER TABLE ... ADD/ALTER COLUMN/DROP and CREATE INDEX on a catalogued table; and what each
// body (procedures' too) reads, changes and executes. Temporary tables (#t) and table variables
// are no objects. Works on batch text whose quote and comment marks inside strings and comments
// are hidden, so that nothing inside them is taken for code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/SourcePositions.h"
#include "sqltext/SqlTokens.h"

namespace tessary::inline analysis {

struct Analysis;

// Tables and views read (FROM, JOIN, APPLY, USING), tables changed (INSERT, UPDATE, DELETE,
// MERGE, TRUNCATE), procedures executed and dotted names called like functions, as written
// (cleaned), each once, in order found. Temporary tables and variables are left out.
struct BodyReferences {
  std::vector<std::string> Reads, Changes, Calls, FunctionCalls;
};
// True when the text may define an object of the other kinds (comments included).
bool IsObjectBatch(std::string_view text);
BodyReferences FindReferences(const SqlTokens& tokens, size_t from, size_t to);

// What the object reader reads that depends only on the batch's text, worked out ahead: its tokens,
// its lines and, for each CREATE or ALTER PROCEDURE statement (at: its first token), the references
// in the tokens from From to the end of its module that the reader will search for the procedure's
// body.
struct ObjectsPlan {
  struct Body {
    size_t At, From;
    BodyReferences Found;
  };
  explicit ObjectsPlan(std::string_view batchText);
  SqlTokens Tokens;          // places in the batch's text; ProcessObjects reads them from its own
  LineIndex Lines;           // of the batch's text
  std::vector<Body> Bodies;  // in the order of At
};

// Records every object the batch defines in the analysis's catalogue (the kinds the run
// documents), with the tags of its comments and its position; gives the batch's procedures their
// references. comments: the batch's comments (hidden marks restored); firstLine: the file's line
// on which the batch begins; ahead: the plan of the batch made ahead, else null (what it holds is
// taken from it).
void ProcessObjects(Analysis& analysis, const std::string& batchText, const std::string& comments, int32_t firstLine,
                    ObjectsPlan* ahead = nullptr);

}  // namespace tessary::analysis
