#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::WriteOutput() {}

}  // namespace tessary
