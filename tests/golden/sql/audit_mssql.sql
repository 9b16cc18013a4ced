-- audit_mssql.sql: keeps a trail of changed prices (Microsoft SQL Server 7).
/* The trigger runs once per statement, so it reads the
   inserted and deleted pseudo tables as sets. */
SET NOCOUNT ON
GO

IF OBJECT_ID('dbo.price_audit') IS NULL
  CREATE TABLE dbo.price_audit (
    id         INT IDENTITY(1, 1) PRIMARY KEY,
    product_id INT NOT NULL,
    old_price  MONEY NULL,
    new_price  MONEY NULL,
    changed_by SYSNAME DEFAULT SUSER_SNAME(),
    changed_at DATETIME DEFAULT GETDATE()
  )
GO

CREATE TRIGGER trg_price_audit ON dbo.products
FOR UPDATE
AS
BEGIN
  IF @@ROWCOUNT = 0 RETURN
  DECLARE @changed INT
  INSERT INTO dbo.price_audit (product_id, old_price, new_price)
  SELECT d.id, d.price, i.price
  FROM deleted d
  JOIN inserted i ON i.id = d.id
  WHERE ISNULL(d.price, 0) <> ISNULL(i.price, 0)
  SELECT @changed = @@ROWCOUNT
  PRINT 'Prices changed: ' + CONVERT(VARCHAR(10), @changed)
END
GO

EXEC sp_helptext 'trg_price_audit'
SELECT TOP 10 * FROM [dbo].[price_audit] ORDER BY changed_at DESC
