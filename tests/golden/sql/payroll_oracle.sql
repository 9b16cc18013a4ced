/* payroll_oracle.sql: monthly salary run, written for the Oracle dialect.
   The package body is compiled after the tables exist. */
CREATE OR REPLACE PACKAGE BODY payroll AS

  c_tax_rate CONSTANT NUMBER(4, 3) := 0.215;

  FUNCTION net_pay(p_gross IN NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN ROUND(p_gross * (1 - c_tax_rate), 2);
  END net_pay;

  PROCEDURE run_month(p_month IN DATE) IS
    CURSOR c_staff IS
      SELECT emp_id, salary FROM employees WHERE hired <= LAST_DAY(p_month);
    v_count PLS_INTEGER := 0;
  BEGIN
    FOR r IN c_staff LOOP
      INSERT INTO payslips (emp_id, month, gross, net)
      VALUES (r.emp_id, TRUNC(p_month, 'MM'), r.salary, net_pay(r.salary));
      v_count := v_count + 1;
    END LOOP;
    DBMS_OUTPUT.PUT_LINE('Payslips written: ' || TO_CHAR(v_count));
    COMMIT;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      NULL;  -- an empty month is not an error
    WHEN OTHERS THEN
      ROLLBACK;
      RAISE;
  END run_month;

END payroll;
/
SELECT NVL(MAX(net), 0), SYSDATE FROM payslips WHERE ROWNUM <= 10;
