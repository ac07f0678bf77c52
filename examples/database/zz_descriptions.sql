EXEC sp_addextendedproperty N'MS_Description', N'Every product sold, active or not.', N'SCHEMA', N'dbo', N'TABLE', N'Products';
EXEC sp_addextendedproperty N'MS_Description', N'Price per unit, before tax.', N'SCHEMA', N'dbo', N'TABLE', N'Products', N'COLUMN', N'UnitPrice';
EXEC sp_addextendedproperty N'MS_Description', N'The customer''s name as printed on invoices.', N'SCHEMA', N'dbo', N'TABLE', N'Customers', N'COLUMN', N'Name';
EXEC sp_addextendedproperty N'MS_Description', N'The customer whose orders are listed.', N'SCHEMA', N'dbo', N'FUNCTION', N'CustomerOrders', N'PARAMETER', N'@CustomerId';
EXEC sp_addextendedproperty N'MS_Description', N'Name of the customer.', N'SCHEMA', N'dbo', N'VIEW', N'OrderSummary', N'COLUMN', N'CustomerName';
EXEC sp_addextendedproperty N'MS_Description', N'A line needs a positive quantity.', N'SCHEMA', N'dbo', N'TYPE', N'OrderLineList';
GO
