#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::WriteHHP() {}

void HTMLGenerator::WriteDefault() {}

void HTMLGenerator::WriteAppliesTo() {}

}  // namespace tessary
