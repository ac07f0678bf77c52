/*
##BD The total of an order from its lines.
##PD @OrderId ^^ The order to add up.
*/
CREATE FUNCTION dbo.OrderTotal (@OrderId int)
RETURNS decimal(12, 2)
AS
BEGIN
    RETURN (SELECT SUM(l.Amount) FROM dbo.OrderLines l WHERE l.OrderId = @OrderId);
END
GO

-- ##BD The orders of one customer.
CREATE OR ALTER FUNCTION dbo.CustomerOrders (@CustomerId int)
RETURNS TABLE
AS
RETURN
    SELECT o.OrderId, o.OrderDate, Total = dbo.OrderTotal(o.OrderId)
    FROM dbo.Orders o
    WHERE o.CustomerId = @CustomerId;
GO

-- ##BD Products ordered at least once since a date, with their quantities.
CREATE FUNCTION dbo.ProductsOrderedSince (@Since date = NULL)
RETURNS @result TABLE (ProductId int NOT NULL, Quantity int NOT NULL)
AS
BEGIN
    INSERT @result (ProductId, Quantity)
    SELECT l.ProductId, SUM(l.Quantity)
    FROM dbo.OrderLines l
    JOIN dbo.Orders o ON o.OrderId = l.OrderId
    WHERE o.OrderDate >= ISNULL(@Since, '19000101')
    GROUP BY l.ProductId;
    RETURN;
END
GO

-- ##BD Checks an e-mail address with a .NET regular expression.
CREATE FUNCTION dbo.IsValidEmail (@Email nvarchar(256))
RETURNS bit
AS EXTERNAL NAME Validation.[Validation.Email].IsValid;
GO
