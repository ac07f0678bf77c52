/*
 * Splits catalogued names at their last dot into schema and bare name, and groups a list's members
 * by schema, ignoring case.
 */
#include "output/SchemaNames.h"

#include <map>

#include "foundation/VbText.h"

namespace tessary::inline output {

std::string SchemaOf(std::string_view name) {
  // The last dot splits: "a.b.c" has schema "a.b" and name "c".
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string("dbo") : std::string(name.substr(0, dot));
}

std::string WithoutSchema(std::string_view name) {
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

std::vector<SchemaGroup> BySchema(const Attributes& members) {
  std::map<std::string, SchemaGroup> groups;  // by the schema in lower case: "Sales" and "sales" are one
  for (const auto& member : members) {
    const std::string schema = SchemaOf(member->Key);
    SchemaGroup& group = groups[vb::LCase(schema)];
    // The first member seen names the group, so "Sales.A" then "sales.B" are listed under "Sales".
    if (group.Schema.empty()) group.Schema = schema;
    // The pointers borrow the list's items: the groups must not outlive members.
    group.Members.push_back(member.get());
  }
  std::vector<SchemaGroup> out;
  out.reserve(groups.size());
  for (auto& [key, group] : groups) out.push_back(std::move(group));
  return out;
}

}  // namespace tessary::inline output
