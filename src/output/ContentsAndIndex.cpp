#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::WriteHHC() {}

void HTMLGenerator::WriteHHK() {}

}  // namespace tessary
