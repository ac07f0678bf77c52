// The column tables of object pages, in the HTML pages and in Markdown: what a column table
// states is what the script states.
#include <gtest/gtest.h>

#include "model/ProcDetails.h"
#include "output/MarkdownSite.h"
#include "output/ObjectPages.h"

using namespace tessary;

namespace {

// True when part occurs anywhere in text.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ObjectPages, ColumnTablesStateWhatTheScriptDeclares) {
  // Each case sets one column of one object kind, then gives the expected HTML tail of that
  // column's row and the expected Markdown text.
  struct Case {
    const char* name;
    ObjectKind kind;
    ColumnDetail column;
    const char* html;      // the column's row after its name
    const char* markdown;  // the table's header and the column's row
  };
  // Tables, table types and multi-statement functions show the data type and Yes or No for NULL. A
  // computed column shows "AS" and its expression, with an empty NULL cell. An inline function or
  // a view shows only the description.
  const Case cases[] = {
      {"table", ObjectKind::Table, {"Id", "int", false, false, {}, {}, "The key", 0},
       "<TD class='clsTableBorder'>int</TD><TD class='clsTableBorder'>No</TD>",
       "| Column | Data type | Null | Default | Key | Description |\n|---|---|---|---|---|---|\n| Id | int | No |"},
      {"table type", ObjectKind::TableType, {"Id", "int", true, false, {}, {}, "The key", 0},
       "<TD class='clsTableBorder'>int</TD><TD class='clsTableBorder'>Yes</TD>",
       "| Column | Data type | Null | Default | Key | Description |\n|---|---|---|---|---|---|\n| Id | int | Yes |"},
      {"computed column: its expression decides whether it takes NULL", ObjectKind::Table,
       {"Id", "", true, false, {}, "(a + 1)", "The key", 0},
       "<TD class='clsTableBorder'>AS (a + 1)</TD><TD class='clsTableBorder'>&nbsp;</TD>",
       "| Id | AS (a + 1) |   |"},
      {"multi-statement function: its declared table", ObjectKind::Function,
       {"Id", "int", false, false, {}, {}, "The key", 0},
       "<TD class='clsTableBorder'>int</TD><TD class='clsTableBorder'>No</TD>", "| Id | int | No |"},
      {"inline function: the columns of its SELECT", ObjectKind::Function, {"Id", "", true, false, {}, {}, "The key", 0},
       "<TD class='clsTableBorder'>The key</TD>", "| Column | Description |\n|---|---|\n| Id | The key |"},
      {"view", ObjectKind::View, {"Id", "", true, false, {}, {}, "The key", 0}, "<TD class='clsTableBorder'>The key</TD>",
       "| Column | Description |\n|---|---|\n| Id | The key |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ObjectDetails for each case, so the site holds exactly this one object page.
    ObjectDetails objects;
    const ObjectDetailPtr object = objects.Add(c.kind, "dbo.X");
    object->Columns.push_back(c.column);
    const std::string html = ObjectPageBody(*object);
    // The name cell carries the key class in every case, and the case's expected cells must follow
    // it directly.
    EXPECT_TRUE(Contains(html, "<TD class='clsTableBorderKey'>Id</TD>" + std::string(c.html))) << html;

    ProcDetails procs;
    // No procedures, groups or members are given, so the two files are the README and the object
    // page, and files[1] is the object.
    const std::vector<MarkdownFile> files = MarkdownSite({"Db", "", &procs, nullptr, nullptr, &objects});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(Contains(files[1].Content, c.markdown)) << files[1].Content;
  }
}
