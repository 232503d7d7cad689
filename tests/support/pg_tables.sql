-- The tables of the throwaway test server's database issueview_test, made
-- by pg_server.sh as the cluster's superuser; the test role reads them.

-- What Button2 reads: the first row's ISSUE_DATA.
CREATE TABLE zorud21 (id integer PRIMARY KEY, ISSUE_DATA text);
INSERT INTO zorud21 VALUES (1, 'first row from PostgreSQL'), (2, 'second row');

-- One row of each type the driver maps, and a row of NULLs.
CREATE TABLE kinds (
  k_smallint smallint, k_integer integer, k_bigint bigint,
  k_numeric numeric(10, 2), k_wide numeric(30, 8), k_numeric_any numeric,
  k_real real, k_double double precision, k_money money,
  k_date date, k_time time, k_timestamp timestamp, k_timestamptz timestamptz,
  k_boolean boolean, k_char char(5), k_varchar varchar(10), k_text text, k_bytea bytea,
  k_uuid uuid, k_json json, k_array integer[]);
INSERT INTO kinds VALUES (
  -32768, 2147483647, -9223372036854775808,
  -12345678.90, 1234567890123456789012.12345678, 0.000000000000000000001,
  0.1, 0.1, -92233720368547758.08,
  '2024-02-29', '23:59:58.123', '1999-12-31 23:59:59.999999', '2000-01-01 00:00:00+00',
  true, 'ab', 'vär', E'line\nbreak', '\x00ff0d0a'::bytea,
  'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{"a": 1}', '{1,2,3}');
INSERT INTO kinds DEFAULT VALUES;

-- Enough rows for several row sets.
CREATE TABLE series AS SELECT n FROM generate_series(1, 1000) AS n;

GRANT SELECT ON ALL TABLES IN SCHEMA public TO issueview;
