// The program's own manual, as the build makes it: F1 on every step and tab opens the topic
// written for it, and the topics read as a manual, not as procedure pages.
#include <gtest/gtest.h>

#include "gui/WizardFixture.h"

namespace tessary::test {
namespace {

TEST_F(WizardTest, EveryHelpContextOpensItsManualTopic) {
  fs::copy(fs::path(TESSARY_BINARY_DIR) / "Manual", program_ / "Manual", fs::copy_options::recursive);
  struct Topic {
    int32_t context;
    const char* title;
  };
  const Topic topics[] = {
      {1000, "Step 1: Choose a project"},    {2000, "Step 2: Locations"},       {2001, "Step 2: Project options"},
      {2002, "Step 2: File types"},          {2003, "Step 2: SQL objects"},     {3000, "Step 3: Select the files"},
      {4000, "Step 4: Build the help file"}, {5000, "Step 5: After the build"},
  };
  for (const auto& topic : topics) {
    const std::string page = WizardDialog::HelpTopic(topic.context);
    ASSERT_EQ(fs::path(page).extension(), ".html") << topic.context << ": " << page;
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find(std::string("<h1 class=\"clsObjectName\">") + topic.title + "</h1>"), std::string::npos)
        << topic.context;
    for (const char* procedurePart : {"EXECUTE", "Return Values", "Nature", "Stored procedure"})
      EXPECT_EQ(html.find(procedurePart), std::string::npos) << topic.context << ": " << procedurePart;
  }
  EXPECT_TRUE(fs::is_regular_file(program_ / "Manual" / "Tessary.chm"));
}

}  // namespace
}  // namespace tessary::test
