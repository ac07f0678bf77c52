#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::ReadConfiguration() {}

}  // namespace tessary
