* invoices.prg: prints the open invoices of one customer.
* Called from the customer form with the customer number.
PARAMETERS tnCustomer
LOCAL lnTotal, lcName, ldCutoff
SET TALK OFF
SET DELETED ON

lnTotal = 0
ldCutoff = DATE() - 30   && thirty days back
lcName = ""

IF !USED("customers")
   USE customers IN 0 ORDER custno
ENDIF
SELECT customers
SEEK tnCustomer
IF !FOUND()
   WAIT WINDOW "Customer " + TRANSFORM(tnCustomer) + " not found." NOWAIT
   RETURN .F.
ENDIF
lcName = ALLTRIM(customers.name)

SELECT invoices
SCAN FOR invoices.custno = tnCustomer AND invoices.paid = .F.
   ? invoices.invno, invoices.date, invoices.amount
   lnTotal = lnTotal + invoices.amount
   IF invoices.date < ldCutoff
      ?? "  overdue"
   ENDIF
ENDSCAN

NOTE Totals are rounded to cents.
? "Open for " + lcName + ": ", ROUND(lnTotal, 2), 1.5E3
DO CASE
CASE lnTotal > 10000
   =MESSAGEBOX('Credit limit reached', 48, [Invoices])
OTHERWISE
   RETURN .T.
ENDCASE
