-- Every documentation tag, in line comments and in block comments.
-- Analyse with: tessary analyze --source examples --files tagged.sql --extended-properties

-- ##BD Returns one customer, optionally with inactive ones.
-- ##BD It reads the Customers table only.
-- ##PD @CustomerId ^^ The customer to read.
-- ##PD IncludeInactive When 1, an inactive customer is returned too.
-- ##RS CustomerId ^^ The customer's key.
-- ##RS Name The name as shown on invoices.
-- ##RSD The customer row.
-- ##RD 0 ^^ The customer was found.
-- ##EX exec dbo.GetCustomer @CustomerId = 42
-- ##SA dbo.ListCustomers
-- ##SA dbo.AddOrder
-- ##EP dbo.LogAccess ^^ Records who read the customer.
-- ##PH Customers - single customer
-- ##AT Customers
-- ##AT Cursors
CREATE PROCEDURE dbo.GetCustomer
    @CustomerId int,
    @IncludeInactive bit = 0
AS
BEGIN
    SET NOCOUNT ON;
    EXEC dbo.LogAccess @CustomerId;
    SELECT c.CustomerId, c.Name
    FROM dbo.Customers c
    WHERE c.CustomerId = @CustomerId
      AND (c.Active = 1 OR @IncludeInactive = 1);
    RETURN 0;
END
GO

/*
##BD_BEGIN
Lists customers page by page.
<pre>
exec dbo.ListCustomers
    @Page = 2
</pre>
The query it runs:
<morvane:SQL>SELECT Name FROM dbo.Customers WHERE Active = 1 -- active only</morvane:SQL>
##BD_END
##PD_BEGIN Page ^^
The page to return, counted from 1.
##PD_END
##RS_BEGIN CustomerId ^^ The customer's key. ##RS_END
##RS_BEGIN2 Total ^^
The number of customers on all pages.
##RS_END
##RSD_BEGIN2 A single row with the count. ##RSD_END
##RD_BEGIN 1 ^^ The page number was below 1. ##RD_END
##PH_BEGIN
Customers - lists
##PH_END
##AT Reports ^^ Used by the customer report.
*/
CREATE PROCEDURE dbo.ListCustomers
    @Page int = 1
AS
BEGIN
    IF @Page < 1
        RETURN 1;
    SELECT CustomerId, Name
    FROM dbo.Customers
    ORDER BY Name
    OFFSET (@Page - 1) * 50 ROWS FETCH NEXT 50 ROWS ONLY;
    SELECT COUNT(*) AS Total FROM dbo.Customers;
    RETURN 0;
END
GO

/*
A comment block can carry tags for several procedures: the name before ^^ picks the one meant.
##EX dbo.AddOrder ^^ exec dbo.AddOrder @CustomerId = 42
##EX dbo.CancelOrder ^^ exec dbo.CancelOrder @OrderId = 7
##EX An untargeted example, not read because a targeted one exists.
##SA dbo.AddOrder ^^ dbo.GetCustomer
##II dbo.AddOrder ^^ 7
##II 12
##BD Adds an order for a customer inside a transaction.
##AT Reports
*/
CREATE PROCEDURE [dbo].[AddOrder]
    @CustomerId int,
    @OrderId int OUTPUT
AS
BEGIN
    BEGIN TRANSACTION;
    INSERT INTO dbo.Orders (CustomerId, OrderDate) VALUES (@CustomerId, GETDATE());
    SET @OrderId = SCOPE_IDENTITY();
    COMMIT TRANSACTION;
END
GO

/*
##EX_BEGIN dbo.CancelOrder ^^
exec dbo.CancelOrder @OrderId = 7
##EX_END
##BD Cancels an order.
*/
CREATE PROCEDURE dbo.CancelOrder @OrderId int
AS
    UPDATE dbo.Orders SET Cancelled = 1 WHERE OrderId = @OrderId;
GO

-- ##OV: this procedure is documented by its tags alone; the analysis does not run.
-- ##BD Moves old orders to the archive, one at a time.
-- ##TR
-- ##CU
-- ##MD
-- ##PD @Before ^^ Orders older than this date are archived.
-- ##PD @BatchSize ^^ Named by the tag only: added because of ##OV.
-- ##RS1 ArchivedCount ^^ How many orders were moved.
-- ##RSD1 A summary row.
-- ##RD 0 ^^ Done.
-- ##RD 2 ^^ Nothing to archive.
-- ##EP dbo.LogAccess ^^ Logs every archived order.
-- ##AT Cursors
CREATE PROCEDURE dbo.ArchiveOrders @Before datetime
AS
    EXEC sp_executesql N'SELECT 1';
GO

-- ##NOV: analysed normally even when the project documents by tags only (override mode).
-- ##BD Reads the archive.
CREATE PROCEDURE dbo.ReadArchive
AS
    SELECT OrderId, ArchivedOn FROM dbo.OrderArchive;
GO

-- Descriptions from extended properties fill what the tags left empty.
EXEC sp_addextendedproperty N'MS_Description', N'Reads one order''s customer.', N'user', N'dbo', N'procedure', N'GetCustomer';
EXEC sp_addextendedproperty N'MS_Description', N'Orders on one page.', N'user', N'dbo', N'procedure', N'ListCustomers', N'parameter', N'@Page';
EXEC sp_addextendedproperty N'MS_Description', N'The new order''s key.', N'user', N'dbo', N'procedure', N'AddOrder', N'parameter', N'@OrderId';
EXEC sp_addextendedproperty N'MS_Description', N'Whoever wrote this.', N'user', N'dbo', N'procedure', N'CancelOrder';
GO
