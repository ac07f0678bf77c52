/*
##BD The people and companies that place orders.
##CD CustomerId ^^ Identifies the customer.
##CD Email ^^ Where confirmations are sent.
*/
CREATE TABLE dbo.Customers
(
    CustomerId   int IDENTITY(1, 1) NOT NULL CONSTRAINT PK_Customers PRIMARY KEY CLUSTERED,
    Name         nvarchar(100) NOT NULL,
    Email        varchar(256) NULL CONSTRAINT UQ_Customers_Email UNIQUE,
    CreatedAt    datetime2(0) NOT NULL CONSTRAINT DF_Customers_CreatedAt DEFAULT (sysutcdatetime())
);
GO

-- ##BD What can be ordered, with its current price.
CREATE TABLE [dbo].[Products]
(
    [ProductId] int NOT NULL,
    [Name] nvarchar(200) NOT NULL,
    [UnitPrice] decimal(10, 2) NOT NULL DEFAULT 0,
    CONSTRAINT [PK_Products] PRIMARY KEY ([ProductId]),
    CONSTRAINT [CK_Products_Price] CHECK ([UnitPrice] >= 0)
);
GO

-- ##BD One order of one customer.
CREATE TABLE dbo.Orders
(
    OrderId     int IDENTITY NOT NULL,
    CustomerId  int NOT NULL REFERENCES dbo.Customers (CustomerId),
    OrderDate   date NOT NULL,
    Total       decimal(12, 2) NULL,
    CONSTRAINT PK_Orders PRIMARY KEY (OrderId)
);
GO

CREATE INDEX IX_Orders_Customer ON dbo.Orders (CustomerId, OrderDate DESC) INCLUDE (Total);
GO

-- ##BD The lines of an order: one product each.
CREATE TABLE dbo.OrderLines
(
    OrderId    int NOT NULL,
    LineNo     smallint NOT NULL,
    ProductId  int NOT NULL,
    Quantity   int NOT NULL CHECK (Quantity > 0),
    UnitPrice  decimal(10, 2) NOT NULL,
    Amount     AS (Quantity * UnitPrice) PERSISTED,
    CONSTRAINT PK_OrderLines PRIMARY KEY (OrderId, LineNo)
);
GO

ALTER TABLE dbo.OrderLines WITH CHECK ADD CONSTRAINT FK_OrderLines_Orders FOREIGN KEY (OrderId)
    REFERENCES dbo.Orders (OrderId) ON DELETE CASCADE;
GO
ALTER TABLE dbo.OrderLines ADD CONSTRAINT FK_OrderLines_Products FOREIGN KEY (ProductId)
    REFERENCES dbo.Products (ProductId);
GO

-- A work table of a procedure is no object of the database.
CREATE TABLE #Scratch (Id int);
GO
