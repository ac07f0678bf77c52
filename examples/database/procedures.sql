-- ##BD Sets an order's total from its lines.
CREATE PROCEDURE dbo.RecalcOrderTotal
    @OrderId int -- ##PD @OrderId The order to update.
AS
    UPDATE dbo.Orders SET Total = dbo.OrderTotal(@OrderId) WHERE OrderId = @OrderId;
GO

-- ##BD Adds lines to an order at the products' current prices.
CREATE PROCEDURE dbo.AddOrderLines
    @OrderId int,
    @Lines dbo.OrderLineList READONLY
AS
    INSERT INTO dbo.OrderLines (OrderId, LineNo, ProductId, Quantity, UnitPrice)
    SELECT @OrderId, ROW_NUMBER() OVER (ORDER BY l.ProductId), l.ProductId, l.Quantity, p.UnitPrice
    FROM @Lines l
    JOIN dbo.Products p ON p.ProductId = l.ProductId;
GO

-- ##BD Lists a customer's orders.
CREATE PROCEDURE dbo.GetCustomerOrders
    @CustomerId int
AS
    SELECT s.OrderId, s.OrderDate, s.Total
    FROM dbo.OrderSummary s
    WHERE s.OrderId IN (SELECT OrderId FROM dbo.CustomerOrders(@CustomerId));
GO
