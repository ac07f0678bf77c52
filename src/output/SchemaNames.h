#pragma once
// A catalogued name's schema and the name within it, as the contents, lists and index group and
// sort them.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Attributes.h"

namespace tessary::inline output {

// "Sales.Orders" -> "Sales"; a name without a schema is in the default one, "dbo".
std::string SchemaOf(std::string_view name);
// "Sales.Orders" -> "Orders"; a name without a schema as it is.
std::string WithoutSchema(std::string_view name);

// The members of a list (name -> page) by schema: the schemas A to Z, each with its members in the
// list's order.
struct SchemaGroup {
  std::string Schema;
  std::vector<const AttributeItem*> Members;
};
std::vector<SchemaGroup> BySchema(const Attributes& members);

}  // namespace tessary::inline output
