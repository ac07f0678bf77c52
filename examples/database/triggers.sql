-- ##BD Keeps each order's total up to date when its lines change.
CREATE TRIGGER dbo.trOrderLines_Total ON dbo.OrderLines
AFTER INSERT, UPDATE, DELETE
AS
BEGIN
    SET NOCOUNT ON;
    DECLARE @OrderId int = (SELECT TOP (1) OrderId FROM inserted);
    EXEC dbo.RecalcOrderTotal @OrderId;
END
GO

-- ##BD Orders entered through the summary view go to dbo.Orders.
CREATE TRIGGER dbo.trOrderSummary_Insert ON dbo.OrderSummary
INSTEAD OF INSERT
AS
    INSERT INTO dbo.Orders (CustomerId, OrderDate)
    SELECT c.CustomerId, i.OrderDate FROM inserted i JOIN dbo.Customers c ON c.Name = i.CustomerName;
GO

-- ##BD Refuses to drop tables outside a release.
CREATE TRIGGER trNoDrop ON DATABASE
FOR DROP_TABLE
AS
    ROLLBACK;
GO
