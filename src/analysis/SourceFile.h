#pragma once
// The input stage for one script: reading and preparing its text, cutting it into batches and
// analysing each batch into the catalogue.
#include <string>

#include "analysis/Analysis.h"

namespace tessary::inline analysis {

// A failure is reported to the user, who chooses to go on with the next file or to stop the run
// (through the progress's AbortProcessing). The user's abort is looked at before every batch.
void ProcessFile(Analysis& analysis, const SourceFile& file);
// The same for a script's text already read and decoded (UTF-8), for analysis.Input.
void ProcessScript(Analysis& analysis, std::string sourceText);

}  // namespace tessary::analysis
