#pragma once
// Reading RAISERROR statements into a procedure's ErrorDetails.
#include <cstdint>
#include <optional>
#include <string>

#include "model/ErrorDetails.h"

namespace tessary::inline analysis {

// Adds one error per RAISERROR statement of text.
void ProcessSystemMessage(ErrorDetails& errors, const std::string& objectName, const std::string& text);
void ParseTSQLDetails(ErrorDetails& errors, const std::string& objectName, const std::string& text);

// Whether every "+" of a quoted message stands inside its quotes (the text after each one is
// inside a string): then the message is one literal, not a concatenation.
bool PlusMarksInsideQuotes(const std::string& message);

// A message number as written (digits, sign, decimals, exponent), rounded half to even into a
// 32-bit integer; nothing when it is not a number or does not fit.
std::optional<int32_t> ToMessageNumber(const std::string& text);

}  // namespace tessary::analysis
