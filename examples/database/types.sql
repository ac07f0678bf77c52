-- ##BD Lines passed to dbo.AddOrderLines in one call.
CREATE TYPE dbo.OrderLineList AS TABLE
(
    ProductId int NOT NULL,
    Quantity  int NOT NULL,
    PRIMARY KEY (ProductId)
);
GO
