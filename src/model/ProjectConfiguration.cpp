/*
 * Builds the starting project configuration. Both group lists first get the long-value, untrimmed
 * settings of MakeGroupList; then the category list is filled with the built-in categories in
 * listing order. Overview, NoticeText and ProjectPageHeader start empty, as does the applies-to
 * list.
 */
#include "model/ProjectConfiguration.h"

#include <utility>
#include <vector>

namespace tessary::inline model {

namespace {

// The seven built-in categories and their summary texts, in the order the summary pages list them.
const std::vector<std::pair<std::string, std::string>>& BuiltInCategories() {
  // A function-local static, built once on first use and handed out by reference. Its entry order
  // is the order in which the constructor adds the categories.
  static const std::vector<std::pair<std::string, std::string>> categories = {
      {"Cursors",
       "The procedures listed all make use of at least one cursor to perform their operations. <br><hr><br>"},
      {"Modifies data", "The procedures listed all modify at least one row in at least one table. <br><hr><br>"},
      {"Returns data",
       "The procedures listed all return data by way of a result set or output parameters.  If the return method "
       "includes result sets, at least one result set is listed. <br><hr><br>"},
      {"Transactional",
       "The procedures listed all perform at least part of their operations within a BEGIN TRANSACTION - COMMIT "
       "TRANSACTION block. <br><hr><br>"},
      {"Examples", "View all the procedure example code that makes up this project. <br><hr><br>"},
      {"Executes procedures", "The procedures listed all execute one or more other procedures. <br><hr><br>"},
      {"Uncategorized", "The procedures listed have not been categorized. <br><hr><br>"},
  };
  return categories;
}

}  // namespace

void MakeGroupList(Attributes& list) {
  // Clears the list first, so calling this on a filled list drops everything it held.
  list.RemoveAll();
  list.SetAttributeLength(100000);
  list.SetTrimString(false);
}

ProjectConfiguration::ProjectConfiguration() {
  MakeGroupList(CategoryDescriptions);
  MakeGroupList(AppliesToDescriptions);
  // Runs after both MakeGroupList calls, so the summaries go into a list that is already empty and
  // has its length and trimming settings.
  for (const auto& [name, summary] : BuiltInCategories()) CategoryDescriptions.Add(name, summary);
}

}  // namespace tessary::model
