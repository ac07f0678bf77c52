-- ##BD Orders with the name of their customer.
CREATE VIEW dbo.OrderSummary
AS
SELECT o.OrderId, c.Name AS CustomerName, o.OrderDate, o.Total
FROM dbo.Orders o
INNER JOIN dbo.Customers c ON c.CustomerId = o.CustomerId;
GO
