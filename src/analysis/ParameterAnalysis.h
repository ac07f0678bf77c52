#pragma once
// Reading a procedure's parameter list into its ParameterDetails, and attaching the
// descriptions of the documentation tags to the parameters read.
#include <string>
#include <string_view>

#include "foundation/Attributes.h"
#include "foundation/UserInterface.h"
#include "model/ParameterDetails.h"

namespace tessary::inline analysis {

// The first parameter declaration of text, with every blank between its parts, so that its
// length is the number of characters of text it covers. Empty when text starts with a statement.
std::string GetParameter(std::string_view text, const std::string& objectName);

// Adds one parameter per declaration of the list (the parenthesised group with its parentheses,
// or the rest of the statement after the procedure name). host, when given, is yielded to between
// declarations.
void ParseDetails(ParameterDetails& params, const std::string& objectName, const std::string& text,
                  UserInterface* host = nullptr);

// Attaches descriptions (parameter name without "@" -> text) to the parameters. With override,
// a name the list does not hold is added as a parameter of its own.
void AddParameterHelp(ParameterDetails& params, const Attributes& descriptions, bool override);

}  // namespace tessary::analysis
