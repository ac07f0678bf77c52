#pragma once
// What every fuzz harness shares: the support files and a quiet log, set up once per process so
// that an input costs no file reading of its own, and the analysis of one script.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/ProcDetails.h"
#include "model/RunOptions.h"
#include "run/SupportFiles.h"

namespace tessary::fuzz {

// The support files beside the harness, loaded at the first call; the log goes to the scratch folder.
const SupportFiles& Support();
// A folder of the process's own under the temp folder (removed when the process exits), for the
// log and for harnesses that must read a file.
const std::string& ScratchFolder();
// The catalogue of one script, its bytes decoded as a script file is, prepared, cut into batches
// and analysed with the options.
void AnalyseScript(const RunOptions& options, const std::string& bytes, Catalogue& catalogue);

// The input as text.
inline std::string Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace tessary::fuzz
