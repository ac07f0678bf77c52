// Colouring a procedure's source: the quick form must give what the word-by-word form gives, for
// any text, and neither may fail.
#include <cstdlib>

#include "FuzzSupport.h"
#include "analysis/ScriptReader.h"
#include "sqltext/SqlColoring.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ColourTables& colours = fuzz::Support().Colours;
  const std::string text = DecodeScript(fuzz::Text(data, size));
  const std::string fastest = ColorCodeSource(colours, text, nullptr, ColouringForm::Fastest);
  if (fastest != ColorCodeSource(colours, text, nullptr, ColouringForm::OneByOne)) std::abort();
  return 0;
}
