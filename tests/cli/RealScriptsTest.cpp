// Shapes of T-SQL as people write it today, each run through `tessary analyze` as a user would and
// checked in the catalogue it prints: one table per kind of fault, each case naming itself.
#include <gtest/gtest.h>

#include <iostream>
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
  // Printed before the case runs and passed to SCOPED_TRACE, so a failure names the case it came
  // from.
  const char* Name;
  std::string Sql;
  // A JSON pointer into the procedures array, so its first step is the procedure's index in the
  // catalogue, as "/0/name" for the first procedure found.
  const char* Pointer;
  // A null value means the pointer must lead nowhere; an empty array (None below) means the member
  // must be there and hold an empty list.
  json Expected;
};

// Each test either hands Check a table of cases or calls Analyse directly; Analyse leaves the
// script in the folder "case", so a test can build from that folder after analysing it.
class RealScripts : public TessaryCommand {
 protected:
  // The procedures that `tessary analyze --raiserror --extended-properties` finds in the script.
  json Analyse(const std::string& sql, const std::string& file = "case.sql") {
    // The folder is emptied and made again, so the analysis sees only this one script and nothing
    // left by an earlier case.
    fs::remove_all(Path("case"));
    fs::create_directories(Path("case"));
    WriteFile(Path("case/" + file), sql);
    // Both extra switches are always given, so the catalogue carries errors and extended
    // properties even for cases that do not check them.
    const Outcome o = Run({"analyze", "--source", "case", "--raiserror", "--extended-properties", "-q"});
    // A failing exit is reported here but does not stop the case; the pointer check that follows
    // then fails on the empty or partial catalogue.
    EXPECT_EQ(o.Status, 0) << o.Err;
    // With exceptions turned off, output that is not JSON yields a discarded value instead of
    // throwing, and Analyse returns an empty array, so the case fails on its pointer rather than
    // aborting the whole test.
    const json catalogue = json::parse(o.Out, nullptr, false);
    return catalogue.is_discarded() ? json::array() : catalogue["procedures"];
  }

  // Each case runs one analysis, so a table of n cases starts tessary n times, and each case reads
  // only the member its pointer names.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      std::cout << "[ case     ] " << c.Name << '\n';
      SCOPED_TRACE(c.Name);
      const json procedures = Analyse(c.Sql);
      const json::json_pointer pointer(c.Pointer);
      // Absence is checked with contains, so a case that expects nothing passes whether the member
      // is missing or its index runs past the end of a list.
      if (c.Expected.is_null()) {
        EXPECT_FALSE(procedures.contains(pointer)) << c.Pointer << " in " << procedures.dump(1);
        continue;
      }
      // An ASSERT failure returns from Check, so the cases after a missing member in the same
      // table are not run.
      ASSERT_TRUE(procedures.contains(pointer)) << c.Pointer << " in " << procedures.dump(1);
      // The comparison is exact JSON equality: the string "16" does not equal the number 16, and a
      // list with an extra entry fails.
      EXPECT_EQ(procedures[pointer], c.Expected) << c.Pointer;
    }
  }
};

// An empty list, unlike nullptr in a case, requires the member to exist: "/0/execs" with None
// passes only when execs is present and empty.
const json None = json::array();

// Builds the exact entries the catalogue holds for columns, data sources and calls, each with an
// empty description; Names({"a"}) yields [{"name":"a","description":""}], so an entry carrying any
// other member would not match.
json Names(std::initializer_list<const char*> names) {
  json list = json::array();
  for (const char* n : names) list.push_back({{"name", n}, {"description", ""}});
  return list;
}

}  // namespace

// In each case a quoted literal comes before the SELECT, and that SELECT must still be taken as
// the procedure's first result set.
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

// The semicolon comes straight after the name or value; in the bracketed case the called name
// keeps its brackets, while RAISERROR's severity and state are checked as strings.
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

// Every form of EXECUTE AS must leave execs present but empty, while EXEC of a variable becomes a
// numbered "Dynamic SQL #1" entry and EXEC of a literal only sets executes.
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

// A procedure's own bracketed name loses its brackets and its parts are joined by a dot
// ([Tests].[test doesn't fail] becomes "Tests.test doesn't fail"), unlike a called name in execs,
// which keeps them.
TEST_F(RealScripts, BracketsAndDoubleQuotesHoldNames) {
  Check({
      {"apostrophe in a bracketed name", "CREATE PROCEDURE [Tests].[test doesn't fail] AS\r\nSELECT 1 AS a\r\n",
       "/0/name", "Tests.test doesn't fail"},
      {"apostrophe in a bracketed name, the body still read",
       "CREATE PROCEDURE [Tests].[test doesn't fail] AS\r\nSELECT a FROM t\r\n", "/0/resultSets/0/columns",
       Names({"a"})},
      {"dashes in a bracketed alias",
       "CREATE PROCEDURE p AS\r\nSELECT 1 AS [------ header ------], a FROM t\r\nSELECT b FROM u\r\n",
       "/0/resultSets/0/columns", Names({"------ header ------", "a"})},
      {"comment start in a bracketed alias",
       "CREATE PROCEDURE p AS\r\nSELECT 1 AS [/* x], a FROM t\r\nSELECT b FROM u\r\n", "/0/resultSets/1/columns",
       Names({"b"})},
      {"dashes in a string", "CREATE PROCEDURE p AS\r\nSELECT 'a--b' AS x, c FROM t\r\n", "/0/resultSets/0/columns",
       Names({"x", "c"})},
      {"bracketed table with a blank", "CREATE PROCEDURE p AS\r\nSELECT a FROM [dbo].[Order Details]\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.Order Details"})},
      {"bracketed table with a blank and an alias",
       "CREATE PROCEDURE p AS\r\nSELECT d.* FROM [dbo].[Order Details] AS d\r\n", "/0/resultSets/0/columns",
       Names({"dbo.Order Details.*"})},
      {"bracketed column with a blank", "CREATE PROCEDURE p AS\r\nSELECT [Unit Price], b FROM t\r\n",
       "/0/resultSets/0/columns", Names({"Unit Price", "b"})},
      {"double-quoted alias with an apostrophe", "CREATE PROCEDURE p AS\r\nSELECT a AS \"it's\", b FROM t\r\n",
       "/0/resultSets/0/columns", Names({"it's", "b"})},
  });
}

// Each case checks the full list of data sources in order: aliases, hints, join words and OPTION
// must not add entries, and a VALUES derived table adds none.
TEST_F(RealScripts, TableLists) {
  Check({
      {"hint after an alias, then a join",
       "CREATE PROCEDURE p AS\r\nSELECT o.a, l.b FROM dbo.Orders o WITH (NOLOCK) JOIN dbo.Lines l ON l.id = o.id\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.Orders", "dbo.Lines"})},
      {"hints after AS aliases",
       "CREATE PROCEDURE p AS\r\nSELECT o.a FROM dbo.Orders AS o WITH (NOLOCK) INNER JOIN dbo.Lines AS l WITH "
       "(NOLOCK) ON l.id = o.id WHERE o.a = 1\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.Orders", "dbo.Lines"})},
      {"VALUES as a derived table", "CREATE PROCEDURE p AS\r\nSELECT v.a FROM (VALUES (1, 2), (3, 4)) AS v(a, b)\r\n",
       "/0/resultSets/0/dataSources", None},
      {"VALUES joined to a table",
       "CREATE PROCEDURE p AS\r\nSELECT v.a FROM (VALUES (1), (2)) v(a) JOIN dbo.T t ON t.a = v.a\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.T"})},
      {"CROSS APPLY a function",
       "CREATE PROCEDURE p AS\r\nSELECT r.a, t.text FROM sys.dm_exec_requests r CROSS APPLY "
       "sys.dm_exec_sql_text(r.sql_handle) t\r\n",
       "/0/resultSets/0/dataSources", Names({"sys.dm_exec_requests", "sys.dm_exec_sql_text"})},
      {"OUTER APPLY a derived table",
       "CREATE PROCEDURE p AS\r\nSELECT o.a FROM dbo.Orders o OUTER APPLY (SELECT TOP 1 b FROM dbo.Lines l WHERE "
       "l.id = o.id) x\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.Orders", "dbo.Lines"})},
      {"leading commas", "CREATE PROCEDURE p AS\r\nSELECT a.x, b.y\r\nFROM dbo.A a\r\n, dbo.B b\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.A", "dbo.B"})},
      {"OPTION after the list", "CREATE PROCEDURE p AS\r\nSELECT a FROM dbo.T t OPTION (RECOMPILE)\r\n",
       "/0/resultSets/0/dataSources", Names({"dbo.T"})},
  });
}

// SELECT ... INTO and INSERT ... SELECT leave resultSets empty; columns with no name are numbered
// from 1 in the order they appear, as "Unnamed column #2" for the second literal.
TEST_F(RealScripts, WhatIsAResultSet) {
  Check({
      {"SELECT alias = x INTO #t", "CREATE PROCEDURE p AS\r\nSELECT a = x INTO #t FROM u\r\n", "/0/resultSets", None},
      {"SELECT TOP (0) * INTO #t", "CREATE PROCEDURE p AS\r\nSELECT TOP (0) * INTO #t FROM u\r\n", "/0/resultSets",
       None},
      {"INSERT with a hint and a column list",
       "CREATE PROCEDURE p AS\r\nINSERT dbo.T WITH (TABLOCK) (a, b)\r\nSELECT a, b FROM u\r\n", "/0/resultSets", None},
      {"SELECT @id before another statement",
       "CREATE PROCEDURE p AS\r\nDECLARE @id int = 1\r\nSELECT @id\r\nUPDATE t SET a = 1\r\n",
       "/0/resultSets/0/columns", Names({"Unnamed column #1"})},
      {"SELECT @id last", "CREATE PROCEDURE p AS\r\nDECLARE @id int = 1\r\nSELECT @id\r\n", "/0/resultSets/0/columns",
       Names({"Unnamed column #1"})},
      {"CASE with a comparison, then WHERE",
       "CREATE PROCEDURE p AS\r\nSELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END, b FROM t WHERE c = 1\r\n",
       "/0/resultSets/0/columns", Names({"Unnamed column #1", "b"})},
      {"SELECT 1 then RETURN", "CREATE PROCEDURE p AS\r\nIF 1 = 1 SELECT 1\r\nRETURN 0\r\n", "/0/resultSets/0/columns",
       Names({"Unnamed column #1"})},
      {"SELECT after EXCEPT belongs to the statement",
       "CREATE PROCEDURE p AS\r\nSELECT a FROM t EXCEPT SELECT a FROM u\r\n", "/0/resultSets/1", nullptr},
      {"literal without an alias", "CREATE PROCEDURE p AS\r\nSELECT 0, -1, b FROM t\r\n", "/0/resultSets/0/columns",
       Names({"Unnamed column #1", "Unnamed column #2", "b"})},
      {"dynamic SQL ends with its string",
       "CREATE PROCEDURE p @t sysname AS\r\nDECLARE @s nvarchar(max) = N'SELECT a FROM ' + @t + N' WHERE b = 1'\r\n"
       "EXEC sp_executesql @s\r\n",
       "/0/resultSets/0/dataSources", None},
      {"EXISTS test is no result set",
       "CREATE PROCEDURE p AS\r\nIF EXISTS (SELECT 1 FROM t WHERE a = 1) SELECT b FROM u\r\n",
       "/0/resultSets/0/columns", Names({"b"})},
  });
}

// The "/1" cases expect no second procedure, since the text sits inside a PRINT or RAISERROR
// string; text run through EXEC('...') or sp_executesql does yield a second procedure, q.
TEST_F(RealScripts, ProceduresOnlyWhereCodeDefinesThem) {
  Check({
      {"CREATE PROCEDURE in printed help",
       "CREATE PROCEDURE p AS\r\nPRINT '\r\n - CREATE/ALTER PROCEDURE rights in the database\r\n'\r\n", "/1", nullptr},
      {"the defined one is found",
       "CREATE PROCEDURE p AS\r\nPRINT '\r\n - CREATE/ALTER PROCEDURE rights in the database\r\n'\r\n", "/0/name", "p"},
      {"CREATE PROCEDURE in a RAISERROR message",
       "CREATE PROCEDURE p AS\r\nRAISERROR('Run CREATE PROCEDURE rights first', 16, 1)\r\n", "/1", nullptr},
      {"CREATE PROCEDURE in EXEC('...') is kept", "CREATE PROCEDURE p AS\r\nEXEC('CREATE PROCEDURE q AS SELECT 1')\r\n",
       "/1/name", "q"},
      {"CREATE PROCEDURE in sp_executesql is kept",
       "CREATE PROCEDURE p AS\r\nEXEC sp_executesql N'CREATE PROCEDURE q AS SELECT 1'\r\n", "/1/name", "q"},
  });
}

// Words after EXEC inside a string or a message must not become calls, so each case expects only
// the one real call in execs.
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

// Two RAISERROR calls form one row only when message, severity and state are all the same; a
// change in either number adds a second row.
TEST_F(RealScripts, ErrorsWithAnotherSeverityOrStateAreRows) {
  Check({
      {"same message, two severities", "CREATE PROCEDURE p AS\r\nRAISERROR('x', 16, 1)\r\nRAISERROR('x', 10, 1)\r\n",
       "/0/errors/1/severity", "10"},
      {"same message, two states", "CREATE PROCEDURE p AS\r\nRAISERROR('x', 16, 1)\r\nRAISERROR('x', 16, 2)\r\n",
       "/0/errors/1/state", "2"},
      {"the same error twice is one row", "CREATE PROCEDURE p AS\r\nRAISERROR('x', 16, 1)\r\nRAISERROR('x', 16, 1)\r\n",
       "/0/errors/1", nullptr},
  });
}

// An EXTERNAL NAME body still yields its parameters and its name as written, brackets included,
// and never a result set; the same words inside a string in a T-SQL body give no externalName.
TEST_F(RealScripts, ClrProcedures) {
  Check({
      {"parameter type", "CREATE PROCEDURE p @a int AS EXTERNAL NAME Asm.[Ns.Class].Method\r\n",
       "/0/parameters/0/dataType", "int"},
      {"external name", "CREATE PROCEDURE p @a nvarchar(max) AS EXTERNAL NAME Asm.[Ns.Class].Method\r\n",
       "/0/externalName", "Asm.[Ns.Class].Method"},
      {"parenthesised list", "CREATE PROCEDURE p (@a int) AS EXTERNAL NAME Asm.C.M\r\n", "/0/externalName", "Asm.C.M"},
      {"options before the name",
       "CREATE PROCEDURE p @a int, @b bit = 1\r\nWITH EXECUTE AS OWNER\r\nAS EXTERNAL NAME A.C.M;\r\n",
       "/0/parameters/1/defaultValue", "1"},
      {"last parameter of a long list", "CREATE PROCEDURE p @a int, @b varchar(9) OUTPUT AS EXTERNAL NAME A.C.M\r\n",
       "/0/parameters/1/dataType", "varchar(9)"},
      {"no result set", "CREATE PROCEDURE p @a int AS EXTERNAL NAME Asm.C.M\r\n", "/0/resultSets", None},
      {"a T-SQL body has no external name", "CREATE PROCEDURE p @a int AS SELECT 'AS EXTERNAL NAME x' AS a\r\n",
       "/0/externalName", nullptr},
  });
}

// Analyse is called only to write the script into "case" and check that it analyses; its catalogue
// is thrown away before the build reads the same folder.
TEST_F(RealScripts, ClrProcedurePageSaysTheBodyIsExternal) {
  Analyse("CREATE PROCEDURE dbo.Split @Text nvarchar(max) AS EXTERNAL NAME [Text].[Text.Split].[Run]\r\nGO\r\n");
  const Outcome o = Run({"build", "--source", "case", "--output", "out", "--name", "Clr", "--no-site"});
  ASSERT_EQ(o.Status, 0) << o.Err;
  const std::string page = ReadFile(Path("out/1_0.html"));
  EXPECT_TRUE(Contains(page, "EXTERNAL NAME")) << page;
  EXPECT_TRUE(Contains(page, "[Text].[Text.Split].[Run]")) << page;
}

// A default in parentheses or in a string must be kept whole, and a parenthesised default must not
// end the list early, which the second parameter's name checks.
TEST_F(RealScripts, ParameterDefaults) {
  Check({
      {"parenthesised default", "CREATE PROCEDURE p (@g numeric(10,2) = (1)) AS SELECT 1 AS a\r\n",
       "/0/parameters/0/defaultValue", "(1)"},
      {"parenthesised default is not required", "CREATE PROCEDURE p (@g numeric(10,2) = (1)) AS SELECT 1 AS a\r\n",
       "/0/parameters/0/required", false},
      {"parenthesised default keeps the type", "CREATE PROCEDURE p (@g numeric(10,2) = (1)) AS SELECT 1 AS a\r\n",
       "/0/parameters/0/dataType", "numeric(10,2)"},
      {"parenthesised default, unbraced list", "CREATE PROCEDURE p @g numeric(10,2) = (1), @h int AS SELECT 1 AS a\r\n",
       "/0/parameters/0/defaultValue", "(1)"},
      {"parameter after a parenthesised default",
       "CREATE PROCEDURE p @g numeric(10,2) = (1), @h int AS SELECT 1 AS a\r\n", "/0/parameters/1/name", "h"},
      {"parentheses in a string default", "CREATE PROCEDURE p (@s varchar(9) = 'a(b)c') AS SELECT 1 AS a\r\n",
       "/0/parameters/0/defaultValue", "'a(b)c'"},
      {"parentheses in a string default, unbraced", "CREATE PROCEDURE p @s varchar(9) = 'a(b)c' AS SELECT 1 AS a\r\n",
       "/0/parameters/0/defaultValue", "'a(b)c'"},
      {"##PD line with @", "-- ##PD @cust ^^ The customer\r\nCREATE PROCEDURE p @cust int AS SELECT 1 AS a\r\n",
       "/0/parameters/0/description", "The customer"},
  });
}

// In each case the parameter list is followed by AS and a body starting with RETURN, and the
// parameter's type or default must stop before that AS.
TEST_F(RealScripts, ParameterListEndsWhereTheBodyBegins) {
  Check({
      {"AS RETURN", "CREATE PROCEDURE p @i dbo.UDT AS RETURN 0\r\n", "/0/parameters/0/dataType", "dbo.UDT"},
      {"AS between name and type", "CREATE PROCEDURE p @i AS int AS RETURN 0\r\n", "/0/parameters/0/dataType", "int"},
      {"default, then AS RETURN", "CREATE PROCEDURE p @i int = 5 AS RETURN @i\r\n", "/0/parameters/0/defaultValue",
       "5"},
      {"OUTPUT, then AS RETURN", "CREATE PROCEDURE p @a int, @b int OUTPUT AS RETURN 0\r\n", "/0/parameters/1/dataType",
       "int"},
      {"AS on the next line", "CREATE PROCEDURE p\r\n  @i int\r\nAS\r\nRETURN 0\r\n", "/0/parameters/0/dataType",
       "int"},
  });
}

// The block form of ##PD names the parameter with or without its "@", as the line form does.
TEST_F(RealScripts, ParameterBlockTagNamesTheParameterEitherWay) {
  // The indexing runs on a non-const value, so when a procedure, its parameters or the description
  // is missing the result is null rather than an exception, and the assertion below fails on it.
  const auto description = [this](const std::string& named) {
    return Analyse("-- ##PD_BEGIN " + named + " ^^ The customer\r\n-- ##PD_END\r\nCREATE PROCEDURE p @cust int AS " +
                   "SELECT 1 AS a\r\n")[0]["parameters"][0]["description"];
  };
  // The form without "@" is the reference; the ASSERT stops the test if even this form gives no
  // description, since comparing the others with it would then prove nothing.
  const json bare = description("cust");
  ASSERT_TRUE(bare.is_string() && Contains(bare.get<std::string>(), "The customer")) << bare;
  // Both forms must give exactly the description of the bare name, so the "@" is dropped and the
  // name is matched without regard to case.
  for (const char* named : {"@cust", "@CUST"}) {
    std::cout << "[ case     ] " << named << '\n';
    EXPECT_EQ(description(named), bare) << named;
  }
}

// The two procedures share a name and differ only in schema; dbo.GetOrder is entry 0 and
// sales.GetOrder entry 1, so each property must reach only the procedure its level-0 schema names.
TEST_F(RealScripts, TagsAndProperties) {
  const std::string twoProcedures =
      "CREATE PROCEDURE dbo.GetOrder AS SELECT 1 AS a\r\nGO\r\nCREATE PROCEDURE sales.GetOrder AS SELECT 1 AS "
      "a\r\nGO\r\n";
  Check({
      {"tag in a one-line block comment", "/* ##BD Reads orders. */\r\nCREATE PROCEDURE p AS SELECT 1 AS a\r\n",
       "/0/description", "Reads orders."},
      {"tag in a block comment over lines", "/*\r\n##BD Reads orders.\r\n*/\r\nCREATE PROCEDURE p AS SELECT 1 AS a\r\n",
       "/0/description", "Reads orders."},
      {"level-0 schema of a property",
       twoProcedures +
           "EXEC sp_addextendedproperty N'MS_Description', N'Sales order', N'SCHEMA', N'sales', N'PROCEDURE', "
           "N'GetOrder'\r\nGO\r\n",
       "/1/description", "Sales order"},
      {"level-0 schema of a property leaves dbo alone",
       twoProcedures +
           "EXEC sp_addextendedproperty N'MS_Description', N'Sales order', N'SCHEMA', N'sales', N'PROCEDURE', "
           "N'GetOrder'\r\nGO\r\n",
       "/0/description", ""},
      {"named arguments",
       twoProcedures +
           "EXEC sys.sp_addextendedproperty @name = N'MS_Description', @value = N'Sales order', @level0type = "
           "N'SCHEMA', @level0name = N'sales', @level1type = N'PROCEDURE', @level1name = N'GetOrder';\r\nGO\r\n",
       "/1/description", "Sales order"},
      {"named arguments leave dbo alone",
       twoProcedures +
           "EXEC sys.sp_addextendedproperty @name = N'MS_Description', @value = N'Sales order', @level0type = "
           "N'SCHEMA', @level0name = N'sales', @level1type = N'PROCEDURE', @level1name = N'GetOrder';\r\nGO\r\n",
       "/0/description", ""},
      {"named arguments, dbo",
       twoProcedures +
           "EXECUTE sp_addextendedproperty @name=N'MS_Description', @value=N'Orders', @level0type=N'SCHEMA', "
           "@level0name=N'dbo', @level1type=N'PROCEDURE', @level1name=N'GetOrder'\r\nGO\r\n",
       "/0/description", "Orders"},
  });
}

TEST_F(RealScripts, NoBreakSpaceIsWhiteSpace) {
  // The UTF-8 encoding of U+00A0, two bytes; the last case uses the single byte 0xA0 instead.
  const std::string nbsp = "\xC2\xA0";
  // The first two cases use the same script and check its name and its parameter type separately.
  Check({
      {"CREATE PROCEDURE between no-break spaces",
       "CREATE" + nbsp + "PROCEDURE" + nbsp + "dbo.P" + nbsp + "@a" + nbsp + "int" + nbsp + "AS SELECT 1 AS a\r\n",
       "/0/name", "dbo.P"},
      {"parameters after no-break spaces",
       "CREATE" + nbsp + "PROCEDURE" + nbsp + "dbo.P" + nbsp + "@a" + nbsp + "int" + nbsp + "AS SELECT 1 AS a\r\n",
       "/0/parameters/0/dataType", "int"},
      {"indented with no-break spaces",
       "CREATE PROCEDURE dbo.P AS\r\n" + nbsp + nbsp + "SELECT" + nbsp + "a" + nbsp + "FROM" + nbsp + "t\r\n",
       "/0/resultSets/0/columns", Names({"a"})},
      {"a Windows-1252 no-break space",
       "CREATE\xA0PROCEDURE\xA0"
       "dbo.P\xA0@a\xA0int\xA0"
       "AS SELECT 1 AS a\r\n",
       "/0/parameters/0/name", "a"},
  });
}

namespace {

// Follows each byte with a zero byte and adds no byte order mark; the result is correct UTF-16
// only for ASCII input.
std::string Utf16Le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// Puts the zero byte before each character, the big-endian order; as above it holds only for ASCII
// and has no byte order mark.
std::string Utf16Be(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}

}  // namespace

// The script carries no byte order mark, so each byte order must be recognised from the bytes
// alone and give the one procedure with its parameter type.
TEST_F(RealScripts, Utf16WithoutByteOrderMarkIsRead) {
  const std::string sql = "CREATE PROCEDURE dbo.Wide @a int AS SELECT a FROM t\r\nGO\r\n";
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{{"little-endian", Utf16Le(sql)},
                                                                                    {"big-endian", Utf16Be(sql)}}) {
    std::cout << "[ case     ] " << name << '\n';
    SCOPED_TRACE(name);
    const json procedures = Analyse(bytes);
    ASSERT_EQ(procedures.size(), 1u) << procedures.dump(1);
    EXPECT_EQ(procedures[0]["name"], "dbo.Wide");
    EXPECT_EQ(procedures[0]["parameters"][0]["dataType"], "int");
  }
}

TEST_F(RealScripts, NulBytesWithoutAPatternAreReported) {
  // The 4 is needed because a plain C-string constructor would stop at the first NUL and insert
  // nothing; offset 10 puts the NULs inside "PROCEDURE", after "CREATE PRO".
  std::string bytes = "CREATE PROCEDURE dbo.P AS SELECT 1 AS a\r\nGO\r\n";
  bytes.insert(10, std::string("\0\0\0\0", 4));
  fs::remove_all(Path("case"));
  fs::create_directories(Path("case"));
  WriteFile(Path("case/odd.sql"), bytes);
  // The run must still succeed, and the warning on stderr must name the file and the NUL bytes.
  const Outcome o = Run({"analyze", "--source", "case"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "odd.sql")) << o.Err;
  EXPECT_TRUE(Contains(o.Err, "NUL")) << o.Err;
}

TEST_F(RealScripts, LongNamesAndTextsNeverFailARun) {
  // Schema and name are each 128 characters long; the description text is 300 characters.
  const std::string schema(128, 's'), name(128, 'n'), text(300, 'x');
  // The second procedure's name is 127 n's and an m, so it differs from the first only in its last
  // character, and both must be kept as separate entries.
  const std::string sql = "-- ##RD 0 ^^ " + text + "\r\n-- ##BD " + text + "\r\nCREATE PROCEDURE [" + schema + "].[" +
                          name + "] AS\r\nSELECT 1 AS a\r\nRETURN 0\r\nGO\r\nCREATE PROCEDURE [" + schema + "].[" +
                          name.substr(0, 127) + "m] AS SELECT 1 AS a\r\nGO\r\n";
  const json procedures = Analyse(sql);
  ASSERT_EQ(procedures.size(), 2u);
  EXPECT_EQ(procedures[0]["name"], schema + "." + name);
  EXPECT_EQ(procedures[0]["description"], text);
  const std::string returned = procedures[0]["returnValues"][0]["description"];
  // Leading blanks are skipped before comparing, so only the text after the return value must be
  // the full 300 characters.
  EXPECT_EQ(returned.substr(returned.find_first_not_of(' ')), text) << "whole, not cut";

  // Builds from the "case" folder left by Analyse above, so the help file and the page come from
  // the same long script.
  const Outcome o = Run({"build", "--source", "case", "--output", "out", "--name", "Long", "--no-site"});
  EXPECT_EQ(o.Status, 0) << o.Err;
  EXPECT_TRUE(fs::exists(Path("out/Long.chm"))) << o.Err;
  const std::string page = ReadFile(Path("out/1_0.html"));
  EXPECT_TRUE(Contains(page, text)) << "the return value's description is whole on the page";
}
