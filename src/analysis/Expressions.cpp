#include "analysis/Expressions.h"

// Placeholder bodies so that the library links while the toolkit is written.
namespace tessary {

std::string GetExpression(std::string_view, std::string_view, bool, int32_t& endPosition) {
  endPosition = 1;
  return {};
}
std::string GetExpression(std::string_view text, std::string_view objectName, bool nested) {
  int32_t e = 0;
  return GetExpression(text, objectName, nested, e);
}
bool OffsetForCase(std::string_view, bool, std::string_view, int32_t& offset) {
  offset = 0;
  return false;
}

}  // namespace tessary
