// Functions, views, triggers, tables and table types as scripts define them, each object shown
// as one line that names what a reader of its page would look for.
#include <gtest/gtest.h>

#include <span>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Batches.h"
#include "analysis/ObjectRecognition.h"
#include "analysis/ProcedureRecognition.h"
#include "sqltext/HiddenMarks.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Joins the names with bare commas, with no blanks between them, so {"INSERT","UPDATE"} becomes
// "INSERT,UPDATE" and an empty span gives an empty string.
std::string List(std::span<const std::string> names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ",") + name;
  return out;
}

// Summary builds the one-line form the cases compare against. It starts with the kind label and
// the name, then adds each optional part only when it is non-empty, in a fixed order: subtype,
// return type, external name, trigger, parameters, columns, keys, indexes, reads, changes and
// calls. Each expected string depends on this order and on these separators. Parameters is
// dereferenced without a check, so every object under test must carry a parameter collection, even
// an empty one.
std::string Summary(const ObjectDetail& o) {
  std::string s = ObjectKindLabel(o.Kind) + " " + o.Name;
  if (!o.Subtype.empty()) s += " [" + o.Subtype + "]";
  if (!o.ReturnType.empty()) s += " returns " + o.ReturnType;
  if (!o.ExternalName.empty()) s += " external " + o.ExternalName;
  // The trigger part is the target, the timing and the events joined by List, for example " on
  // dbo.Lines AFTER INSERT,UPDATE".
  if (!o.TriggerTarget.empty()) s += " on " + o.TriggerTarget + " " + o.Timing + " " + List(o.Events);
  std::string params;
  for (const auto& p : *o.Parameters) {
    // The "@" is added here because the recognised names are stored without it: the case expects
    // "@OrderId int" to come from a stored name "OrderId".
    params += (params.empty() ? "" : ", ") + ("@" + p->Name + " " + p->DataType);
    if (!p->DefaultValue().empty()) params += " = " + p->DefaultValue();
  }
  if (!params.empty()) s += " | params: " + params;
  std::string columns;
  for (const auto& c : o.Columns) {
    columns += (columns.empty() ? "" : ", ") + c.Name;
    if (!c.DataType.empty()) columns += " " + c.DataType;
    if (!c.Computed.empty()) columns += " AS " + c.Computed;
    // NOT NULL is shown only when a data type is shown, so a computed column such as "Amount AS
    // (Qty * Price)" never gets it, whatever its Nullable flag holds.
    if (!c.DataType.empty() && !c.Nullable) columns += " NOT NULL";
    if (c.Identity) columns += " IDENTITY";
    if (!c.Default.empty()) columns += " DEFAULT " + c.Default;
  }
  if (!columns.empty()) s += " | cols: " + columns;
  std::string keys;
  for (const auto& k : o.Keys) {
    // A key is its label, then an optional name after a blank, then its columns in parentheses: a
    // named key gives "Primary key PK_Orders(OrderId)" and an unnamed one gives "Primary key(Id)".
    keys += (keys.empty() ? "" : ", ") + KeyTypeLabel(k.Kind) + (k.Name.empty() ? "" : " " + k.Name) + "(" +
            List(k.Columns) + ")";
    if (!k.ReferencedTable.empty()) keys += "->" + k.ReferencedTable + "(" + List(k.ReferencedColumns) + ")";
    if (!k.Actions.empty()) keys += " " + k.Actions;
    // The expression follows the columns, so a check constraint reads "Check CK_Qty(Qty) (Qty >
    // 0)".
    if (!k.Expression.empty()) keys += " " + k.Expression;
  }
  if (!keys.empty()) s += " | keys: " + keys;
  std::string indexes;
  for (const auto& i : o.Indexes) {
    // The std::string wrapper makes the chain add std::string values and not two bare C strings.
    // An index reads like "unique NONCLUSTERED IX_Lines(ProductId,OrderId)".
    indexes += (indexes.empty() ? "" : ", ") + std::string(i.Unique ? "unique " : "") +
               (i.Structure.empty() ? "" : i.Structure + " ") + i.Name + "(" + List(i.Columns) + ")";
    if (!i.Included.empty()) indexes += " include(" + List(i.Included) + ")";
    if (!i.Filter.empty()) indexes += " where " + i.Filter;
  }
  if (!indexes.empty()) s += " | indexes: " + indexes;
  if (!o.Reads.empty()) s += " | reads: " + List(o.Reads);
  if (!o.Changes.empty()) s += " | changes: " + List(o.Changes);
  if (!o.Calls.empty()) s += " | calls: " + List(o.Calls);
  return s;
}

struct ObjectRun : AnalysisRun {
  ObjectRun() { Options.Objects = ObjectKindSet::All(); }
  // Each text is one batch of the file, prepared as a file would be.
  void Process(const std::vector<std::string>& batches) {
    for (const auto& text : batches) {
      Batch.Reset(Options.CaseSensitive);
      ProcessBatch(Analysis, HideQuotesInComments(Analysis.Progress, PrepareSourceText(text, 1)));
    }
  }
  // Summaries come in the catalogue's order, which the expected lists follow.
  std::vector<std::string> Summaries() const {
    std::vector<std::string> out;
    for (const auto& o : Catalogue.Objects) out.push_back(Summary(*o));
    return out;
  }
};

using Lines = std::vector<std::string>;

}  // namespace

// Each case is a list of batches and the summaries its catalogue should hold. An empty expected
// list means no object is recorded at all, as with temporary tables, table variables and alias
// types.
TEST(ObjectRecognition, EachKindAsScriptsWriteIt) {
  struct Case {
    const char* what;
    Lines batches;
    Lines expected;
  };
  // In the ALTER TABLE case, each later batch changes the table the first batch created. The added
  // then dropped column Note is absent from the result, ProductId takes its altered type, and the
  // default named DF_Qty lands on Qty.
  const Case cases[] = {
      {"table with inline and table constraints",
       {"CREATE TABLE dbo.Orders (OrderId int IDENTITY(1,1) NOT NULL, CustomerId int NOT NULL REFERENCES "
        "dbo.Customers (CustomerId), Note nvarchar(max) NULL DEFAULT (N'none'), Total decimal(12, 2), "
        "CONSTRAINT PK_Orders PRIMARY KEY CLUSTERED (OrderId))"},
       {"Table dbo.Orders | cols: OrderId int NOT NULL IDENTITY, CustomerId int NOT NULL, Note nvarchar(max) "
        "DEFAULT (N'none'), Total decimal(12, 2) | keys: Foreign key(CustomerId)->dbo.Customers(CustomerId), "
        "Primary key PK_Orders(OrderId)"}},
      {"bracketed names with blanks, computed column, check, named default",
       {"create table [dbo].[Order Details] ([Line No] int not null constraint [PK Lines] primary key, Qty int "
        "CONSTRAINT CK_Qty CHECK (Qty > 0), Price money constraint DF_Price default 0, Amount as (Qty * Price) "
        "persisted)"},
       {"Table dbo.Order Details | cols: Line No int NOT NULL, Qty int, Price money DEFAULT 0, Amount AS (Qty * "
        "Price) | keys: Primary key PK Lines(Line No), Check CK_Qty(Qty) (Qty > 0)"}},
      {"ALTER TABLE in later batches and CREATE INDEX",
       {"CREATE TABLE dbo.Lines (OrderId int NOT NULL, ProductId int, Qty int)",
        "ALTER TABLE dbo.Lines WITH CHECK ADD CONSTRAINT FK_Lines_Orders FOREIGN KEY (OrderId) REFERENCES dbo.Orders "
        "(OrderId) ON DELETE CASCADE ON UPDATE NO ACTION",
        "ALTER TABLE dbo.Lines ADD Note varchar(20) NULL, CONSTRAINT DF_Qty DEFAULT (1) FOR Qty",
        "ALTER TABLE dbo.Lines ALTER COLUMN ProductId bigint NOT NULL",
        "CREATE UNIQUE NONCLUSTERED INDEX IX_Lines ON dbo.Lines (ProductId ASC, OrderId) INCLUDE (Qty) WHERE "
        "ProductId IS NOT NULL",
        "ALTER TABLE dbo.Lines DROP COLUMN Note"},
       {"Table dbo.Lines | cols: OrderId int NOT NULL, ProductId bigint NOT NULL, Qty int DEFAULT (1) | keys: "
        "Foreign key FK_Lines_Orders(OrderId)->dbo.Orders(OrderId) ON DELETE CASCADE ON UPDATE NO ACTION | "
        "indexes: unique NONCLUSTERED IX_Lines(ProductId,OrderId) include(Qty) where ProductId IS NOT NULL"}},
      {"temporary tables, table variables and alias types are no objects",
       {"CREATE TABLE #work (a int)\nDECLARE @t TABLE (a int)\nCREATE TYPE dbo.Code FROM varchar(10)\nCREATE "
        "INDEX IX ON #work (a)"},
       {}},
      {"table type",
       {"CREATE TYPE [dbo].[IdList] AS TABLE (Id int NOT NULL PRIMARY KEY, Note varchar(10) NULL)"},
       {"Table type dbo.IdList | cols: Id int NOT NULL, Note varchar(10) | keys: Primary key(Id)"}},
      {"scalar function",
       {"CREATE FUNCTION dbo.Total (@OrderId int, @Rate decimal(5,2) = 1.0) RETURNS decimal(12,2) WITH "
        "SCHEMABINDING AS BEGIN RETURN (SELECT SUM(Amount) * @Rate FROM dbo.Lines WHERE OrderId = @OrderId) END"},
       {"Function dbo.Total [Scalar] returns decimal(12,2) | params: @OrderId int, @Rate decimal(5,2) = 1.0 | "
        "reads: dbo.Lines"}},
      {"inline table-valued function: columns from its SELECT",
       {"CREATE OR ALTER FUNCTION dbo.Recent(@since date) RETURNS TABLE AS RETURN (SELECT o.OrderId, Day = "
        "o.OrderDate, o.Total AS Amount, dbo.Total(o.OrderId) Net FROM dbo.Orders AS o WITH (NOLOCK) WHERE "
        "o.OrderDate > @since)"},
       {"Function dbo.Recent [Inline table-valued] returns TABLE | params: @since date | cols: OrderId, Day, "
        "Amount, Net | reads: dbo.Orders,dbo.Total"}},
      {"types of more than one word",
       {"CREATE FUNCTION dbo.Rate (@base double precision, @code national character varying(10)) RETURNS DOUBLE "
        "PRECISION AS BEGIN RETURN @base END",
        "CREATE TABLE dbo.Rates (v double precision NOT NULL, c char varying(5), b binary varying(8) NULL)"},
       {"Function dbo.Rate [Scalar] returns DOUBLE PRECISION | params: @base double precision, @code national "
        "character varying(10)",
        "Table dbo.Rates | cols: v double precision NOT NULL, c char varying(5), b binary varying(8)"}},
      {"inline table-valued function whose query begins with common table expressions",
       {"CREATE FUNCTION dbo.Nums(@n bigint) RETURNS TABLE AS RETURN WITH L0 AS (SELECT 1 AS c UNION ALL SELECT 1), "
        "L1 (c) AS (SELECT 1 FROM L0 AS A CROSS JOIN L0 AS B) SELECT TOP (@n) ROW_NUMBER() OVER (ORDER BY (SELECT "
        "NULL)) AS n FROM L1 JOIN dbo.Orders o ON 1 = 1"},
       {"Function dbo.Nums [Inline table-valued] returns TABLE | params: @n bigint | cols: n | reads: dbo.Orders"}},
      {"view over a common table expression named like a table; NULL and CASE ... END name no column",
       {"CREATE VIEW dbo.Recent AS WITH Orders AS (SELECT OrderId FROM dbo.Orders WITH (NOLOCK)) SELECT OrderId, "
        "NULL, CASE WHEN OrderId > 0 THEN 1 END, [End] = 1, NULL [Null] FROM Orders"},
       {"View dbo.Recent | cols: OrderId, End, Null | reads: dbo.Orders"}},
      {"multi-statement table-valued function",
       {"ALTER FUNCTION dbo.Split (@list nvarchar(max)) RETURNS @items TABLE (Item nvarchar(100) NOT NULL) AS "
        "BEGIN INSERT @items (Item) SELECT value FROM STRING_SPLIT(@list, ',') RETURN END"},
       {"Function dbo.Split [Multi-statement table-valued] returns @items TABLE | params: @list nvarchar(max) | "
        "cols: Item nvarchar(100) NOT NULL | reads: STRING_SPLIT"}},
      {"CLR function",
       {"CREATE FUNCTION dbo.RegexMatch(@input nvarchar(4000), @pattern nvarchar(400)) RETURNS bit AS EXTERNAL "
        "NAME [Text].[Text.Regex].[Match]"},
       {"Function dbo.RegexMatch [CLR] returns bit external Text.Text.Regex.Match | params: @input "
        "nvarchar(4000), @pattern nvarchar(400)"}},
      {"view with and without a column list",
       {"CREATE VIEW dbo.OrderTotals AS SELECT o.OrderId, SUM(l.Amount) AS Total FROM dbo.Orders o LEFT JOIN "
        "dbo.Lines l ON l.OrderId = o.OrderId GROUP BY o.OrderId",
        "CREATE OR ALTER VIEW [sales].[Named] (Id, Label) WITH SCHEMABINDING AS SELECT a, b FROM sales.T, "
        "sales.U u"},
       {"View dbo.OrderTotals | cols: OrderId, Total | reads: dbo.Orders,dbo.Lines",
        "View sales.Named | cols: Id, Label | reads: sales.T,sales.U"}},
      {"DML triggers: table, timing, events, calls",
       {"CREATE TRIGGER dbo.trLines ON dbo.Lines AFTER INSERT, UPDATE AS BEGIN SET NOCOUNT ON; IF UPDATE(Qty) "
        "UPDATE o SET Total = 0 FROM dbo.Orders o JOIN inserted i ON i.OrderId = o.OrderId; EXEC "
        "dbo.Recalc; EXECUTE @rc = dbo.Audit 'x' END",
        "create trigger trView on dbo.OrderTotals instead of delete as delete from dbo.Orders where 1 = 0"},
       {"Trigger dbo.trLines on dbo.Lines AFTER INSERT,UPDATE | reads: dbo.Orders | changes: dbo.Orders | calls: "
        "dbo.Recalc,dbo.Audit",
        "Trigger trView on dbo.OrderTotals INSTEAD OF DELETE | changes: dbo.Orders"}},
      {"DELETE and UPDATE through an alias change the aliased table",
       {"CREATE TRIGGER dbo.trClean ON dbo.Orders AFTER DELETE AS DELETE l FROM dbo.Lines AS l JOIN deleted d ON "
        "d.OrderId = l.OrderId; UPDATE Orders SET Total = 0"},
       {"Trigger dbo.trClean on dbo.Orders AFTER DELETE | reads: dbo.Lines | changes: dbo.Lines,Orders"}},
      {"DDL triggers",
       {"CREATE TRIGGER trDdl ON DATABASE FOR CREATE_TABLE, DROP_TABLE AS PRINT 'no'",
        "CREATE OR ALTER TRIGGER trLogon ON ALL SERVER WITH EXECUTE AS 'sa' FOR LOGON AS ROLLBACK"},
       {"Trigger trDdl on DATABASE AFTER CREATE_TABLE,DROP_TABLE", "Trigger trLogon on ALL SERVER AFTER LOGON"}},
      {"CREATE in comments and strings makes nothing; a procedure's own table does",
       {"-- CREATE TABLE dbo.InComment (a int)\n/* CREATE VIEW dbo.V AS SELECT 1 */\nCREATE PROCEDURE dbo.P AS "
        "EXEC('CREATE TABLE dbo.InString (a int)'); PRINT 'CREATE FUNCTION dbo.F() RETURNS int'; CREATE TABLE "
        "dbo.Made (a int); INSERT dbo.Made (a) VALUES (1)"},
       {"Table dbo.Made | cols: a int"}},
  };
  // SCOPED_TRACE labels any failure with the case's description. Each case uses a new ObjectRun,
  // so its catalogue holds only that case's objects.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectRun run;
    run.Process(c.batches);
    EXPECT_EQ(run.Summaries(), c.expected);
  }
}

TEST(ObjectRecognition, KindsNotAskedForAreLeftOut) {
  ObjectRun run;
  // Only procedures and views are asked for here. The table dbo.T is not catalogued, yet the view
  // still lists it as read and the procedure still reads dbo.V.
  run.Options.Objects = ObjectKindSet::ProceduresOnly().With(ObjectKind::View);
  run.Process({"CREATE TABLE dbo.T (a int)", "CREATE VIEW dbo.V AS SELECT a FROM dbo.T",
               "CREATE PROCEDURE dbo.P AS SELECT a FROM dbo.V"});
  EXPECT_EQ(run.Summaries(), Lines({"View dbo.V | cols: a | reads: dbo.T"}));
  // ASSERT stops the test before begin() is dereferenced on an empty collection.
  ASSERT_EQ(run.Procs.Count(), 1);
  EXPECT_EQ(List((*run.Procs.begin())->Reads), "dbo.V");
}

TEST(ObjectRecognition, LinesCountFromTheBatchStart) {
  ObjectRun run;
  // ProcessBatch is called directly here, without Process, so the batch is reset by hand and the
  // text is used as it stands, without preparation.
  run.Batch.Reset(false);
  ProcessBatch(run.Analysis, "\r\n-- tables\r\nCREATE TABLE dbo.T\r\n(\r\n  a int,\r\n  b int\r\n)", 10);
  ASSERT_EQ(run.Catalogue.Objects.Count(), 1);
  const ObjectDetail& t = **run.Catalogue.Objects.begin();
  EXPECT_EQ(t.SourceLine, 12);
  ASSERT_EQ(t.Columns.size(), 2u);
  EXPECT_EQ(t.Columns[0].Line, 14);
  EXPECT_EQ(t.Columns[1].Line, 15);
}

// ##BD gives a body description and ##CD or ##PD tags a column or parameter, with "^^" between the
// name and its text. The MS_Description extended properties apply only because
// UseExtendedProperties is set.
TEST(ObjectRecognition, DescriptionsFromTagsAndProperties) {
  ObjectRun run;
  run.Options.UseExtendedProperties = true;
  run.Process({"/* ##BD Orders of customers.\n##CD OrderId ^^ The order's number.\n*/\nCREATE TABLE dbo.Orders "
               "(OrderId int, Note varchar(10))\n",
               "-- ##BD Splits a list.\n-- ##PD @list ^^ Comma-separated.\nCREATE FUNCTION dbo.Split (@list "
               "varchar(100), @sep char(1)) RETURNS TABLE AS RETURN SELECT 1 AS x\n",
               "EXEC sp_addextendedproperty N'MS_Description', N'Free <text>', N'SCHEMA', N'dbo', N'TABLE', "
               "N'Orders', N'COLUMN', N'Note';\n"
               "EXEC sp_addextendedproperty N'MS_Description', N'Not this one', N'SCHEMA', N'dbo', N'TABLE', "
               "N'Orders';\n"
               "EXEC sp_addextendedproperty N'MS_Description', N'The separator', N'SCHEMA', N'dbo', N'FUNCTION', "
               "N'Split', N'PARAMETER', N'@sep';\n"
               "EXEC sp_addextendedproperty N'MS_Description', N'Unknown', N'SCHEMA', N'dbo', N'VIEW', N'Nothing';\n"});
  const auto orders = run.Catalogue.Objects.Find(ObjectKind::Table, "dbo.Orders");
  ASSERT_TRUE(orders);
  EXPECT_EQ(orders->Description, "Orders of customers.");
  EXPECT_EQ(orders->Columns.at(0).Description, "The order's number.");
  // The property text reaches the column with its angle brackets escaped. The table-level property
  // "Not this one" does not replace the ##BD text, and the property on the view that was never
  // created changes nothing.
  EXPECT_EQ(orders->Columns.at(1).Description, "Free &lt;text&gt;");
  // The function is found by "Split" without its schema, and its parameters are looked up without
  // "@".
  const auto split = run.Catalogue.Objects.Find(ObjectKind::Function, "Split");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->Description, "Splits a list.");
  EXPECT_EQ(split->Parameters->Item("list")->Description(), "Comma-separated.");
  EXPECT_EQ(split->Parameters->Item("sep")->Description(), "The separator");
}
