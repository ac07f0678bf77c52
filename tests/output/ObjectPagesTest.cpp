// The column tables of object pages, in the HTML pages and in Markdown: what a column table
// states is what the script states.
#include <gtest/gtest.h>

#include "model/ProcDetails.h"
#include "output/MarkdownSite.h"
#include "output/ObjectPages.h"

using namespace tessary;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ObjectPages, ColumnTablesStateTypesOnlyWhereTheScriptDeclaresThem) {
  struct Case {
    const char* name;
    ObjectKind kind;
    const char* dataType;  // of its one column; empty: the name of a SELECT's column
    bool declared;
  };
  const Case cases[] = {
      {"table", ObjectKind::Table, "int", true},
      {"table type", ObjectKind::TableType, "int", true},
      {"multi-statement function: its declared table", ObjectKind::Function, "int", true},
      {"inline function: the columns of its SELECT", ObjectKind::Function, "", false},
      {"view", ObjectKind::View, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectDetails objects;
    const ObjectDetailPtr object = objects.Add(c.kind, "dbo.X");
    object->Columns.push_back({"Id", c.dataType, true, false, {}, {}, "The key", 0});
    const std::string html = ObjectPageBody(*object);
    EXPECT_EQ(Contains(html, "<TD class='clsTableHeader'>Type</TD>"), c.declared) << html;
    EXPECT_EQ(Contains(html, "<TD class='clsTableHeader'>Null</TD>"), c.declared) << html;
    EXPECT_TRUE(Contains(html, "The key")) << html;

    ProcDetails procs;
    const std::vector<MarkdownFile> files = MarkdownSite({"Db", "", &procs, nullptr, nullptr, &objects});
    ASSERT_EQ(files.size(), 2u);
    const std::string& md = files[1].Content;
    const char* header =
        c.declared ? "| Column | Data type | Null | Default | Key | Description |" : "| Column | Description |";
    EXPECT_TRUE(Contains(md, header)) << md;
  }
}
