#include "run/HTMLGenerator.h"

namespace tessary {

void HTMLGenerator::LoadSupportFiles() {}

}  // namespace tessary
