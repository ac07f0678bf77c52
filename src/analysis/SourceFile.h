#pragma once
// The input stage for one script: reading and preparing its text, cutting it into batches and
// analysing each batch into the catalogue.
#include "analysis/Analysis.h"

namespace tessary {

// A failure is reported to the user, who chooses to go on with the next file or to stop the run
// (through the progress's AbortProcessing). The user's abort is looked at before every batch.
void ProcessFile(Analysis& analysis, const SourceFile& file);

}  // namespace tessary
