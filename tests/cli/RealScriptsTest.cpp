// Shapes of T-SQL as people write it today, each run through `tessary analyze` as a user would and
// checked in the catalogue it prints: one table per kind of fault, each case naming itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/TessaryCommand.h"
#include "support/TestSupport.h"

using namespace tessary::test;
using nlohmann::json;

namespace {

// One script, a JSON pointer into the analysed procedures and the value expected there (null: nothing
// is there).
struct Case {
  const char* Name;
  std::string Sql;
  const char* Pointer;
  json Expected;
};

class RealScripts : public TessaryCommand {
 protected:
  // The procedures that `tessary analyze --raiserror --extended-properties` finds in the script.
  json Analyse(const std::string& sql, const std::string& file = "case.sql") {
    fs::remove_all(Path("case"));
    fs::create_directories(Path("case"));
    WriteFile(Path("case/" + file), sql);
    const Outcome o = Run({"analyze", "--source", "case", "--raiserror", "--extended-properties", "-q"});
    EXPECT_EQ(o.Status, 0) << o.Err;
    const json catalogue = json::parse(o.Out, nullptr, false);
    return catalogue.is_discarded() ? json::array() : catalogue["procedures"];
  }

  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      const json procedures = Analyse(c.Sql);
      const json::json_pointer pointer(c.Pointer);
      if (c.Expected.is_null()) {
        EXPECT_FALSE(procedures.contains(pointer)) << c.Pointer << " in " << procedures.dump(1);
        continue;
      }
      ASSERT_TRUE(procedures.contains(pointer)) << c.Pointer << " in " << procedures.dump(1);
      EXPECT_EQ(procedures[pointer], c.Expected) << c.Pointer;
    }
  }
};

const json None = json::array();

json Names(std::initializer_list<const char*> names) {
  json list = json::array();
  for (const char* n : names) list.push_back({{"name", n}, {"description", ""}});
  return list;
}

}  // namespace

TEST_F(RealScripts, SelectAfterStringLiteralIsAResultSet) {
  Check({
      {"IF with a literal", "CREATE PROCEDURE p @k char(1) AS\r\nIF @k = 'a' SELECT a FROM t\r\n",
       "/0/resultSets/0/columns", Names({"a"})},
      {"SET of a literal, SELECT on the next line",
       "CREATE PROCEDURE p AS\r\nDECLARE @m varchar(9)\r\nSET @m = 'x'\r\nSELECT b FROM t\r\n",
       "/0/resultSets/0/columns", Names({"b"})},
      {"PRINT, then SELECT", "CREATE PROCEDURE p AS\r\nPRINT 'hello'\r\nSELECT c FROM t\r\n", "/0/resultSets/0/columns",
       Names({"c"})},
  });
}

TEST_F(RealScripts, SemicolonEndsNamesAndValues) {
  Check({
      {"EXEC name;", "CREATE PROCEDURE p AS\r\nEXEC dbo.Child;\r\n", "/0/execs/0/name", "dbo.Child"},
      {"EXEC [bracketed];", "CREATE PROCEDURE p AS\r\nEXEC [dbo].[Child];\r\n", "/0/execs/0/name", "[dbo].[Child]"},
      {"EXEC name; with arguments", "CREATE PROCEDURE p AS\r\nEXEC dbo.Child 1;EXEC dbo.Other;\r\n", "/0/execs",
       Names({"dbo.Child", "dbo.Other"})},
      {"RAISERROR state;", "CREATE PROCEDURE p AS\r\nRAISERROR('x', 16, 1);\r\n", "/0/errors/0/state", "1"},
      {"RAISERROR severity;", "CREATE PROCEDURE p AS\r\nRAISERROR('x', 16, 1);\r\n", "/0/errors/0/severity", "16"},
      {"RAISERROR WITH NOWAIT;", "CREATE PROCEDURE p AS\r\nRAISERROR('x', 0, 1) WITH NOWAIT;\r\n", "/0/errors/0/state",
       "1"},
      {"BEGIN TRAN; ... COMMIT;", "CREATE PROCEDURE p AS\r\nBEGIN TRAN;\r\nUPDATE t SET a = 1;\r\nCOMMIT;\r\n",
       "/0/transactional", true},
      {"BEGIN TRANSACTION;", "CREATE PROCEDURE p AS\r\nBEGIN TRANSACTION;\r\nDELETE FROM t;\r\n", "/0/transactional",
       true},
  });
}

TEST_F(RealScripts, ExecuteAsIsNoCall) {
  Check({
      {"WITH EXECUTE AS OWNER", "CREATE PROCEDURE p WITH EXECUTE AS OWNER AS\r\nSELECT 1 AS a\r\n", "/0/execs", None},
      {"WITH EXECUTE AS OWNER executes nothing", "CREATE PROCEDURE p WITH EXECUTE AS OWNER AS\r\nSELECT 1 AS a\r\n",
       "/0/executes", false},
      {"WITH EXECUTE AS 'user'", "CREATE PROCEDURE p @a int\r\nWITH EXECUTE AS 'app'\r\nAS\r\nSELECT @a AS a\r\n",
       "/0/execs", None},
      {"parameter before WITH EXECUTE AS CALLER",
       "CREATE PROCEDURE p @a int WITH EXECUTE AS CALLER AS\r\nSELECT 1 AS a\r\n", "/0/parameters/0/dataType", "int"},
      {"EXECUTE AS USER and REVERT", "CREATE PROCEDURE p AS\r\nEXECUTE AS USER = 'u';\r\nSELECT 1 AS a;\r\nREVERT;\r\n",
       "/0/execs", None},
      {"EXEC AS LOGIN", "CREATE PROCEDURE p AS\r\nEXEC AS LOGIN = 'l'\r\nSELECT 1 AS a\r\nREVERT\r\n", "/0/execs",
       None},
      {"EXEC(@sql)", "CREATE PROCEDURE p @sql nvarchar(99) AS\r\nEXEC(@sql)\r\n", "/0/execs",
       Names({"Dynamic SQL #1"})},
      {"EXECUTE(@cmd)", "CREATE PROCEDURE p @cmd nvarchar(99) AS\r\nEXECUTE(@cmd);\r\n", "/0/execs",
       Names({"Dynamic SQL #1"})},
      {"EXEC('...')", "CREATE PROCEDURE p AS\r\nEXEC('SELECT 1')\r\n", "/0/executes", true},
  });
}

TEST_F(RealScripts, CalledNamesAreNames) {
  Check({
      {"EXEC inside a message",
       "CREATE PROCEDURE p AS\r\nEXEC sp_executesql @s\r\nPRINT 'Could not exec this: sorry'\r\n", "/0/execs",
       Names({"sp_executesql"})},
      {"EXEC of a name followed by a quote and more",
       "CREATE PROCEDURE p AS\r\nEXEC sp_executesql @s\r\nRAISERROR('Failed to run xp_readerrorlog. EXEC "
       "xp_readerrorlog.', 0, 1) WITH NOWAIT; SET @x = 1\r\n",
       "/0/execs", Names({"sp_executesql"})},
      {"percent", "CREATE PROCEDURE p AS\r\nEXEC sp_executesql @s\r\nPRINT 'exec % done'\r\n", "/0/execs",
       Names({"sp_executesql"})},
      {"EXEC @rc = name", "CREATE PROCEDURE p AS\r\nDECLARE @rc int\r\nEXEC @rc = dbo.Child;\r\n", "/0/execs",
       Names({"dbo.Child"})},
      {"EXEC @sql, then an assignment",
       "CREATE PROCEDURE p @sql nvarchar(99) AS\r\nEXEC @sql\r\nSET @n = REPLACE(@sql, 'a', 'b')\r\n", "/0/execs",
       Names({"Dynamic SQL #1"})},
  });
}
