#pragma once
// The project's configuration as a run reads it: the built-in categories with their summaries,
// and what the project's Tessary.ini adds (overview, notice, page header, applies-to groups).
// Read once before the scripts; every stage after that only reads it.
#include <string>

#include "foundation/Attributes.h"

namespace tessary::inline model {

struct ProjectConfiguration {
  ProjectConfiguration();  // the seven built-in categories, nothing else
  std::string Overview;
  std::string NoticeText;
  std::string ProjectPageHeader;
  Attributes CategoryDescriptions;   // category -> its summary, in the order the summary pages list them
  Attributes AppliesToDescriptions;  // applies-to group -> its description
};

// A list keyed by category or group: long values, kept untrimmed (member lists grow long).
void MakeGroupList(Attributes& list);

}  // namespace tessary::model
