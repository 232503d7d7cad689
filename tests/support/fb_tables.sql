-- The tables of the throwaway test server's database issueview_test (and of
-- each file `fb_server.sh file` makes), made by fb_server.sh as SYSDBA over
-- a UTF8 attachment; the test user ISSUEVIEW reads them.

-- What Button2 reads: the first row's ISSUE_DATA.
CREATE TABLE zorud21 (id INTEGER NOT NULL PRIMARY KEY, ISSUE_DATA VARCHAR(200));
INSERT INTO zorud21 VALUES (1, 'first row from Firebird');
INSERT INTO zorud21 VALUES (2, 'second row');

-- One row of each type a user's table may have, and a row of NULLs. The
-- scaled numbers are stored as 16-, 32- and 64-bit integers by their
-- precision; the texts in each character set a column may have.
CREATE TABLE kinds (
  id INTEGER NOT NULL PRIMARY KEY,
  k_smallint SMALLINT, k_integer INTEGER, k_bigint BIGINT,
  k_numeric_short NUMERIC(4, 2), k_numeric NUMERIC(9, 3), k_numeric_wide NUMERIC(18, 4),
  k_decimal DECIMAL(18, 2), k_decimal_short DECIMAL(5, 1),
  k_float FLOAT, k_double DOUBLE PRECISION,
  k_date DATE, k_time TIME, k_timestamp TIMESTAMP, k_boolean BOOLEAN,
  k_char CHAR(5), k_varchar VARCHAR(10),
  k_utf8 VARCHAR(20) CHARACTER SET UTF8, k_win1252 VARCHAR(20) CHARACTER SET WIN1252,
  k_latin1 VARCHAR(20) CHARACTER SET ISO8859_1, k_none VARCHAR(20) CHARACTER SET NONE,
  k_char_latin1 CHAR(6) CHARACTER SET ISO8859_1,
  k_text BLOB SUB_TYPE TEXT, k_text_latin1 BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1,
  k_binary BLOB SUB_TYPE BINARY);
INSERT INTO kinds VALUES (
  1,
  -32768, 2147483647, -9223372036854775808,
  -99.99, 123456.789, -92233720368547.5808,
  1234567890123456.78, -9999.9,
  0.1, 0.1,
  DATE '2024-02-29', TIME '23:59:58.1234', TIMESTAMP '1999-12-31 23:59:59.9999', TRUE,
  'ab', 'vär',
  'Grüße ✓', 'Grüße €', 'Grüße', 'vär',
  'café',
  'line' || ASCII_CHAR(10) || 'break', 'Grüße aus ISO8859_1',
  x'00FF0D0A');
INSERT INTO kinds (id) VALUES (2);

-- Blobs of many segments: a text and a binary of 1 MiB each.
CREATE TABLE blobs (id INTEGER NOT NULL PRIMARY KEY, b_text BLOB SUB_TYPE TEXT,
  b_binary BLOB SUB_TYPE BINARY);
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE t BLOB SUB_TYPE TEXT = '0123456789abcdef';
  DECLARE b BLOB SUB_TYPE BINARY = x'00FF102030405060708090A0B0C0D0E0';
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 16) DO
  BEGIN
    t = t || t;
    b = b || b;
    i = i + 1;
  END
  INSERT INTO blobs VALUES (1, :t, :b);
END^

-- Enough rows for several row sets.
CREATE TABLE series (n INTEGER NOT NULL PRIMARY KEY)^
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= 1000) DO
  BEGIN
    INSERT INTO series VALUES (:i);
    i = i + 1;
  END
END^
SET TERM ;^
