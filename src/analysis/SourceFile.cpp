#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::ProcessFile() {}

}  // namespace tessary
