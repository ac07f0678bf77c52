// The whole analysis of one script: the bytes are decoded as a script file is, prepared, cut into
// batches and analysed into a catalogue, whose JSON is then written both ways: the text streamed
// one item at a time must be the document value's dump. The first byte picks the options, so that
// the option-dependent paths are reached too.
#include <cstdlib>
#include <sstream>

#include "FuzzSupport.h"
#include "output/CatalogueJson.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  RunOptions options;
  options.OverrideMode = choice & 1;
  options.CaseSensitive = choice & 2;
  options.IncludeRaiseErrors = choice & 4;
  options.UseExtendedProperties = choice & 8;
  options.IncludeSource = choice & 16;
  options.TabSize = 1 + (choice >> 5);
  Catalogue catalogue;
  fuzz::AnalyseScript(options, fuzz::Text(data + 1, size - 1), catalogue);
  std::ostringstream streamed;
  WriteCatalogueJson(streamed, catalogue, options.IncludeSource);
  // A character that is not UTF-8 comes out as U+FFFD in both.
  const std::string dumped =
      CatalogueToJson(catalogue, options.IncludeSource).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  if (streamed.view() != dumped) std::abort();
  return 0;
}
