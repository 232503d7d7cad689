-- The tables of the throwaway MariaDB servers' test database issueview_test,
-- made by mariadb_server.sh (and on the cluster by galera_cluster.sh) as the
-- administrator; the test role reads them. InnoDB tables with a primary
-- key, as a cluster replicates them.

-- What Button2 reads: the first row's ISSUE_DATA.
CREATE TABLE zorud21 (id INT PRIMARY KEY, ISSUE_DATA TEXT);
INSERT INTO zorud21 VALUES (1, 'first row from MariaDB'), (2, 'second row');

-- One row with a value of each column type, each integer at the end of its
-- range that tells a wrong width or sign apart, and a row of NULLs (id 2).
-- The zero dates, negative and over-24-hour times are values a client must
-- refuse or show exactly, never turn into another value.
CREATE TABLE kinds (
  id INT PRIMARY KEY,
  k_tinyint TINYINT, k_utinyint TINYINT UNSIGNED,
  k_smallint SMALLINT, k_usmallint SMALLINT UNSIGNED,
  k_mediumint MEDIUMINT, k_umediumint MEDIUMINT UNSIGNED,
  k_int INT, k_uint INT UNSIGNED,
  k_bigint BIGINT, k_ubigint BIGINT UNSIGNED,
  k_decimal DECIMAL(10, 2), k_decimal0 DECIMAL(5), k_wide DECIMAL(30, 8), k_widest DECIMAL(65, 30),
  k_float FLOAT, k_double DOUBLE,
  k_bit1 BIT(1), k_bit BIT(12), k_bool BOOL,
  k_date DATE, k_zero_date DATE,
  k_time TIME, k_time_frac TIME(3), k_time_negative TIME, k_time_long TIME,
  k_datetime DATETIME(6), k_zero_datetime DATETIME, k_timestamp TIMESTAMP NULL,
  k_year YEAR,
  k_char CHAR(5), k_varchar VARCHAR(10),
  k_tinytext TINYTEXT, k_text TEXT, k_mediumtext MEDIUMTEXT, k_longtext LONGTEXT,
  k_tinyblob TINYBLOB, k_blob BLOB, k_mediumblob MEDIUMBLOB, k_longblob LONGBLOB,
  k_binary BINARY(4), k_varbinary VARBINARY(10),
  k_enum ENUM('small', 'medium', 'large'), k_set SET('a', 'b', 'c'), k_json JSON
) CHARACTER SET utf8mb4;
INSERT INTO kinds VALUES (
  1,
  -128, 255,
  -32768, 65535,
  -8388608, 16777215,
  -2147483648, 4294967295,
  -9223372036854775808, 18446744073709551615,
  -12345678.90, 99999, 1234567890123456789012.12345678,
  12345678901234567890123456789012345.123456789012345678901234567890,
  0.1, 0.1,
  b'1', b'101000000011', TRUE,
  '2024-02-29', '0000-00-00',
  '23:59:58', '23:59:58.123', '-01:02:03', '838:59:59',
  '1999-12-31 23:59:59.999999', '0000-00-00 00:00:00', '2000-01-01 00:00:00',
  2024,
  'ab', 'vär',
  'tiny', 'line\nbreak', 'medium', 'long',
  X'00FF', X'00FF0D0A', X'6D656469756D', X'6C6F6E67',
  X'00FF', X'0102',
  'medium', 'a,c', '{"a": 1}');
INSERT INTO kinds (id) VALUES (2);

-- Enough rows for several row sets.
CREATE TABLE series (n INT PRIMARY KEY);
INSERT INTO series WITH RECURSIVE s (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 1000)
  SELECT n FROM s;
