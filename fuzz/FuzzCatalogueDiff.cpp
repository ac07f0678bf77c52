// The reader of `tessary diff`: two catalogues as `tessary analyze` writes them (or anything a user
// may pass instead), split at the first NUL byte, read into procedures and objects and compared,
// and the changes written in each report form. JSON that is not a catalogue may be refused with an
// exception, as the command reports it; anything else (a crash, a leak, a hang) is a finding.
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "output/CatalogueDiff.h"
#include "output/CatalogueReading.h"
#include "output/DiffReport.h"

using namespace tessary;

namespace {

struct Side {
  ProcDetailsPtr Procs;
  ObjectDetails Objects;
};

bool Read(const std::string& text, bool caseSensitive, Side& side) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) return false;
  try {
    side.Procs = CatalogueFromJson(document, caseSensitive);
    ObjectsFromJson(document, side.Objects);
  } catch (const std::exception&) {
    return false;  // refused: the command says it is not a catalogue
  }
  return side.Procs != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool caseSensitive = data[0] & 1;
  const std::string text = fuzz::Text(data + 1, size - 1);
  const size_t split = text.find('\0');
  Side before, after;
  if (!Read(text.substr(0, split), caseSensitive, before)) return 0;
  if (!Read(split == std::string::npos ? text : text.substr(split + 1), caseSensitive, after)) return 0;
  const auto changes = DiffCatalogues(*before.Procs, before.Objects, *after.Procs, after.Objects);
  (void)DiffText(changes);
  (void)DiffMarkdown(changes);
  (void)DiffJson(changes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
