#pragma once
// The documentation tags that authors write in a procedure's comments (##BD, ##EX, ##SA, ##PD,
// ##RD, ##RS, ##RSD, ##II, ##EP, ##PH, ##AT) and the readers that cut them out of the comments.
// The comments are those taken out of the batch, hidden marks restored, every line ending with
// a space, CR and LF. Every pattern is matched globally and without regard to case.
#include <string>

#include "foundation/Attributes.h"
#include "foundation/Regex.h"
#include "foundation/UserInterface.h"
#include "model/ProcDetails.h"
#include "model/ResultSets.h"
#include "sqltext/SqlColoring.h"

namespace tessary::inline analysis {

// Readers that can meet many tags yield to the host between them.

// The text after each match of pattern up to the end of its line, each preceded by separator.
// A tag on a last line without a line break gives nothing.
std::string GetSingleItemComment(UserInterface& host, const std::string& pattern, const std::string& separator,
                                 const std::string& comments);
std::string GetSingleItemComment(UserInterface& host, const RegExp& pattern, const std::string& separator,
                                 const std::string& comments);

// The text between each match of beginPattern and the next match of endPattern, each preceded by
// a space; <pre> and <morvane:SQL> sections formatted (coloured with the colour tables), line
// breaks removed, hidden marks restored. A begin tag without an end tag adds nothing.
std::string GetBlockComment(const ColourTables& colours, const std::string& beginPattern, const std::string& endPattern,
                            const std::string& text);

// Name-and-description tags ("##PD @id ^^ The order id", "##PD id The order id", and the block
// form beginPattern ... endTag) into list: an existing name gets the description appended, a new
// name is added only when addNew. stripAt removes a leading "@" of the name.
void ParseAttributedHelpTag(UserInterface& host, const std::string& linePattern, const std::string& comments,
                            Attributes& list, bool addNew, const std::string& blockPattern, const std::string& endTag,
                            bool stripAt);

// ##RSn column descriptions and ##RSDn result-set descriptions (n: the last digit written, 1 when
// none). With override, a missing result set or column is created.
void ParseResultSetHelpTag(UserInterface& host, const std::string& comments, ResultSets& resultSets, bool override);

// Reads the tags of the comments into the record (description, example, see-also, parameters,
// return values, result sets, icon, executed procedures).
void AddHelp(UserInterface& host, const ColourTables& colours, ProcDetail& proc, const std::string& comments);
// The page header from ##PH lines, else from ##PH_BEGIN blocks, else the project's page header.
std::string GetPageHeaderHelp(const ColourTables& colours, const std::string& projectPageHeader,
                              const std::string& comments);
// Adds the catalogued procedure to every applies-to group that its ##AT tags name and groups
// (the configuration's) defines.
void AddAppliesToHelp(UserInterface& host, const Attributes& groups, Catalogue& catalogue, const std::string& comments,
                      const std::string& procName);

}  // namespace tessary::analysis
