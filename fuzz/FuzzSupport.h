#pragma once
// What every fuzz harness shares: the support files and a quiet log, set up once per process so
// that an input costs no file reading of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "run/SupportFiles.h"

namespace tessary::fuzz {

// The support files beside the harness, loaded at the first call; the log goes to the scratch folder.
const SupportFiles& Support();
// A folder of the process's own under the temp folder (removed when the process exits), for the
// log and for harnesses that must read a file.
const std::string& ScratchFolder();
// The input as text.
inline std::string Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace tessary::fuzz
