#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::CompileOutput() {}

void HTMLGenerator::RemoveTemporaryFiles() {}

void HTMLGenerator::DisplayOutput() {}

}  // namespace tessary
