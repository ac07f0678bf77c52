/*
##BD Returns one order with its lines.
*/
CREATE PROCEDURE dbo.GetOrder
    @OrderId int,           -- ##PD @OrderId The order to read.
    @IncludeLines bit = 1
AS
BEGIN
    SET NOCOUNT ON;
    SELECT o.OrderId, o.CustomerId, o.OrderDate
    FROM dbo.Orders o
    WHERE o.OrderId = @OrderId;

    IF @IncludeLines = 1
        SELECT l.LineNo, l.ProductId, l.Quantity
        FROM dbo.OrderLines l
        WHERE l.OrderId = @OrderId;
    RETURN 0;
END
GO
