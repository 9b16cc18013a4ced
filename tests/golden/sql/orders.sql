/* orders.sql: schema and monthly report of the web shop.
   Run once on an empty database; every statement is idempotent. */

CREATE TABLE IF NOT EXISTS customers (
    id         INTEGER PRIMARY KEY,
    name       VARCHAR(80) NOT NULL,
    email      VARCHAR(120) UNIQUE,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS orders (
    id          INTEGER PRIMARY KEY,
    customer_id INTEGER REFERENCES customers(id),
    total       DECIMAL(10, 2) CHECK (total >= 0.00),
    status      CHAR(1) DEFAULT 'N'  -- N new, P paid, S shipped
);

CREATE INDEX orders_by_customer ON orders (customer_id);

-- Monthly revenue per customer, best first.
SELECT c.name,
       COUNT(o.id)         AS order_count,
       SUM(o.total) * 1.19 AS gross,
       MAX(o.total)
FROM customers c
     LEFT JOIN orders o ON o.customer_id = c.id
WHERE o.status IN ('P', 'S')
  AND c.email NOT LIKE '%@example.org'
GROUP BY c.name
HAVING SUM(o.total) > 1e3
ORDER BY gross DESC;

UPDATE orders SET status = 'S' WHERE id BETWEEN 100 AND 200;
DELETE FROM orders WHERE status = 'N' AND total = 0;
INSERT INTO customers (id, name) VALUES (1, 'O''Brien & Sons'), (2, "Quoted");
