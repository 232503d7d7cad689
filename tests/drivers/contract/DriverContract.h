#pragma once
// The driver contract: one table of stored values (for each engine that can
// store one, an engine type and a literal of it), the kind every path must
// report for it and the text the program shows for it in three locales. The
// paths it is run through are the engines' contexts' (EngineContext.h): the
// SQLite driver and the SQLite driver by ODBC, the PostgreSQL driver and
// PostgreSQL by ODBC, the MariaDB/MySQL driver and MariaDB by ODBC, the
// Firebird driver on a server and on a file opened embedded. The same
// stored value with the same kind gives the same text on every path; where a
// path reports another kind for it, the row says so (the README's tables
// explain why).

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbx/DbxDriver.h"

namespace iv::contract {

// The locales the texts are given in: C, a comma for the decimal point and
// day.month.year dates, and a comma with day/month/year dates.
inline constexpr std::array<const char*, 3> kLocales{"C", "de_DE.UTF-8", "fr_FR.UTF-8"};

// What a path must give: the kind it reports and the program's text in each
// of kLocales ("error: <the driver's text>" for a refusal, the same in every
// locale).
struct Outcome {
  dbx::ColumnKind kind;
  std::array<std::string, 3> texts;
};

// A refusal, whatever the locale.
inline Outcome Refused(dbx::ColumnKind kind, const std::string& text) {
  const std::string error = "error: " + text;
  return {kind, {error, error, error}};
}

// The same text in every locale.
inline Outcome Everywhere(dbx::ColumnKind kind, const std::string& text) {
  return {kind, {text, text, text}};
}

// A stored value: a column of `type` in a table, or a cast, holding
// `literal`, as the engine's context makes it.
struct Stored {
  const char* type;
  const char* literal;
};

// A row of the table. Engines and paths are named as their contexts name
// them (EngineContext.h).
struct Row {
  const char* name;
  // How each engine that can store the value stores it, by engine name.
  std::vector<std::pair<const char*, Stored>> stored;
  Outcome outcome;
  // Paths that report another kind for the value, and what they give, by
  // path name.
  std::vector<std::pair<const char*, Outcome>> otherwise = {};

  // How `engine` stores the value; null when it cannot.
  const Stored* On(std::string_view engine) const {
    for (const auto& [name, how] : stored) {
      if (name == engine) return &how;
    }
    return nullptr;
  }
  Outcome For(std::string_view path) const {
    for (const auto& [other, outcome] : otherwise) {
      if (other == path) return outcome;
    }
    return outcome;
  }
};

// The refusal of the value `shown` (as the refusal shows it) in the column
// every row is read from.
inline std::string Refusal(const std::string& shown, const std::string& what) {
  return "Column 'issue_data': the value " + shown + " is not " + what;
}

inline const std::vector<Row>& Table() {
  using K = dbx::ColumnKind;
  // The engines' names, as their contexts give them.
  const char* const sqlite = "SQLite";
  const char* const postgresql = "PostgreSQL";
  const char* const mariadb = "MariaDB";
  const char* const firebird = "Firebird";
  // Firebird's result descriptions carry no declared precision: an exact
  // number has the digits of its storage (NUMERIC(10,2) is a BIGINT, 19).
  const Outcome firebirdTwelveFifty{K::FmtBcd, {"12.5", "12,5", "12,5"}};
  static const std::vector<Row> rows = {
      // Exact numbers, in the process's locale whatever it is.
      // SQLite's ODBC driver reports NUMERIC as a double (the README's table).
      {"numeric(10,2) 12.50",
       {{sqlite, {"NUMERIC(10,2)", "'12.50'"}},
        {firebird, {"NUMERIC(10,2)", "'12.50'"}},
        {postgresql, {"numeric(10,2)", "'12.50'"}},
        {mariadb, {"DECIMAL(10,2)", "12.50"}}},
       {K::Bcd, {"12.5", "12,5", "12,5"}},
       {{"SQLite by ODBC", {K::Float, {"12.5", "12,5", "12,5"}}},
        {"Firebird", firebirdTwelveFifty},
        {"Firebird embedded", firebirdTwelveFifty}}},
      // SQLite keeps no more digits than a double holds.
      {"numeric(30,10) wide",
       {{postgresql, {"numeric(30,10)", "'-12345678901234567890.0123456789'"}},
        {mariadb, {"DECIMAL(30,10)", "-12345678901234567890.0123456789"}}},
       {K::FmtBcd,
        {"-12345678901234567890.0123456789", "-12345678901234567890,0123456789",
         "-12345678901234567890,0123456789"}}},
      {"integer -7",
       {{sqlite, {"INT", "-7"}},
        {firebird, {"INTEGER", "-7"}},
        {postgresql, {"integer", "-7"}},
        {mariadb, {"INT", "-7"}}},
       Everywhere(K::Int32, "-7")},
      {"bigint 2^53 + 1",
       {{sqlite, {"BIGINT", "9007199254740993"}},
        {firebird, {"BIGINT", "9007199254740993"}},
        {postgresql, {"bigint", "9007199254740993"}},
        {mariadb, {"BIGINT", "9007199254740993"}}},
       Everywhere(K::Int64, "9007199254740993")},
      // Floating point: the float rule's texts, NaN and the infinities too.
      {"double 0.1",
       {{sqlite, {"DOUBLE", "0.1"}},
        {firebird, {"DOUBLE PRECISION", "0.1"}},
        {postgresql, {"double precision", "0.1"}},
        {mariadb, {"DOUBLE", "0.1"}}},
       {K::Float, {"0.1", "0,1", "0,1"}}},
      {"double 1e20",
       {{sqlite, {"DOUBLE", "1e20"}},
        {firebird, {"DOUBLE PRECISION", "1e20"}},
        {postgresql, {"double precision", "1e20"}},
        {mariadb, {"DOUBLE", "1e20"}}},
       Everywhere(K::Float, "1E20")},
      {"double NaN",
       {{sqlite, {"DOUBLE", "'NaN'"}}, {postgresql, {"double precision", "'NaN'"}}},
       Everywhere(K::Float, "NAN")},
      {"double Infinity",
       {{sqlite, {"DOUBLE", "9e999"}}, {postgresql, {"double precision", "'Infinity'"}}},
       Everywhere(K::Float, "INF")},
      {"double -Infinity",
       {{sqlite, {"DOUBLE", "-9e999"}}, {postgresql, {"double precision", "'-Infinity'"}}},
       Everywhere(K::Float, "-INF")},
      // A 4-byte float: its shortest text, then the float rule.
      {"real 0.1",
       {{postgresql, {"real", "0.1"}}, {firebird, {"FLOAT", "0.1"}}, {mariadb, {"FLOAT", "0.1"}}},
       {K::Float, {"0.1", "0,1", "0,1"}}},
      {"real 1e20",
       {{postgresql, {"real", "1e20"}},
        {firebird, {"FLOAT", "1e20"}},
        {mariadb, {"FLOAT", "1e20"}}},
       Everywhere(K::Float, "1E20")},
      // Dates and times in the locale's own forms.
      {"date 2024-01-02",
       {{sqlite, {"DATE", "'2024-01-02'"}},
        {firebird, {"DATE", "'2024-01-02'"}},
        {postgresql, {"date", "'2024-01-02'"}},
        {mariadb, {"DATE", "'2024-01-02'"}}},
       {K::Date, {"1/2/2024", "02.01.2024", "02/01/2024"}}},
      {"time 13:14:15",
       {{sqlite, {"TIME", "'13:14:15'"}},
        {firebird, {"TIME", "'13:14:15'"}},
        {postgresql, {"time", "'13:14:15'"}},
        {mariadb, {"TIME", "'13:14:15'"}}},
       {K::Time, {"1:14:15 PM", "13:14:15", "13:14:15"}}},
      {"timestamp 2024-01-02 13:14:15",
       {{sqlite, {"TIMESTAMP", "'2024-01-02 13:14:15'"}},
        {firebird, {"TIMESTAMP", "'2024-01-02 13:14:15'"}},
        {postgresql, {"timestamp", "'2024-01-02 13:14:15'"}},
        {mariadb, {"DATETIME", "'2024-01-02 13:14:15'"}}},
       {K::TimeStamp, {"1/2/2024 1:14:15 PM", "02.01.2024 13:14:15", "02/01/2024 13:14:15"}}},
      // MariaDB's BOOL is TINYINT(1): a boolean natively, a small integer by
      // ODBC.
      {"boolean true",
       {{sqlite, {"BOOLEAN", "1"}},
        {firebird, {"BOOLEAN", "true"}},
        {postgresql, {"boolean", "true"}},
        {mariadb, {"BOOL", "TRUE"}}},
       Everywhere(K::Boolean, "True"),
       {{"MariaDB by ODBC", Everywhere(K::Int16, "1")}}},
      {"varchar with a multi-byte character",
       {{sqlite, {"VARCHAR(10)", "'Zo\xc3\xab'"}},
        {firebird, {"VARCHAR(10)", "'Zo\xc3\xab'"}},
        {postgresql, {"varchar(10)", "'Zo\xc3\xab'"}},
        {mariadb, {"VARCHAR(10)", "'Zo\xc3\xab'"}}},
       Everywhere(K::String, "Zo\xc3\xab")},
      // A scaled integer past 2^53, where a double would round: exact.
      {"numeric(18,4) past 2^53",
       {{postgresql, {"numeric(18,4)", "'900719925474.0993'"}},
        {mariadb, {"DECIMAL(18,4)", "900719925474.0993"}},
        {firebird, {"NUMERIC(18,4)", "900719925474.0993"}}},
       {K::FmtBcd, {"900719925474.0993", "900719925474,0993", "900719925474,0993"}}},
      // Text of a single-byte character set, shown in UTF-8.
      {"varchar in Windows-1252",
       {{firebird, {"VARCHAR(10) CHARACTER SET WIN1252", "'Zo\xc3\xab \xe2\x82\xac'"}}},
       Everywhere(K::String, "Zo\xc3\xab \xe2\x82\xac")},
      // CHAR keeps the blanks of its width.
      {"char(3) padded",
       {{postgresql, {"char(3)", "'ab'"}}, {firebird, {"CHAR(3)", "'ab'"}}},
       Everywhere(K::FixedString, "ab ")},
      // money: an exact number natively, a float as psqlODBC reports it.
      {"money 12.50",
       {{postgresql, {"money", "12.50"}}},
       {K::FmtBcd, {"12.5", "12,5", "12,5"}},
       {{"PostgreSQL by ODBC", {K::Float, {"12.5", "12,5", "12,5"}}}}},
      // Values the kind cannot hold: the column-named refusal on every path,
      // never an empty box, never another value.
      // psqlODBC writes dates it cannot read as zeros, and a year past 9999
      // cut to four digits: refused, in its words.
      {"date infinity",
       {{postgresql, {"date", "'infinity'"}}},
       Refused(K::Date, Refusal("'infinity'", "a date of the years 1 to 9999")),
       {{"PostgreSQL by ODBC",
         Refused(K::Date, Refusal("'0000-00-00'", "a date of the years 1 to 9999"))}}},
      {"timestamp infinity",
       {{postgresql, {"timestamp", "'infinity'"}}},
       Refused(K::TimeStamp, Refusal("'infinity'", "a time stamp of the years 1 to 9999"))},
      // psqlODBC drops the era before any ODBC call can see it: the one value
      // of this table that a path still shows as another (see the README).
      {"date BC",
       {{postgresql, {"date", "'2024-01-02 BC'"}}},
       Refused(K::Date, Refusal("'2024-01-02 BC'", "a date of the years 1 to 9999")),
       {{"PostgreSQL by ODBC", {K::Date, {"1/2/2024", "02.01.2024", "02/01/2024"}}}}},
      {"date in year 12024",
       {{postgresql, {"date", "'12024-01-02'"}}},
       Refused(K::Date, Refusal("'12024-01-02'", "a date of the years 1 to 9999")),
       {{"PostgreSQL by ODBC",
         Refused(K::Date, Refusal("'1202-00-00'", "a date of the years 1 to 9999"))}}},
      {"date 2024-02-30",
       {{sqlite, {"DATE", "'2024-02-30'"}}},
       Refused(K::Date, Refusal("'2024-02-30'", "a date of the years 1 to 9999"))},
      {"time 25:00:00",
       {{sqlite, {"TIME", "'25:00:00'"}}, {mariadb, {"TIME", "'25:00:00'"}}},
       Refused(K::Time, Refusal("'25:00:00'", "a time of day from 00:00:00 to 23:59:59"))},
      // SQLite's ODBC driver reports INTEGER as 32 bits wide.
      {"integer abc",
       {{sqlite, {"INTEGER", "'abc'"}}},
       Refused(K::Int64, Refusal("'abc'", "a 64-bit integer")),
       {{"SQLite by ODBC", Refused(K::Int32, Refusal("'abc'", "a 32-bit integer"))}}},
      {"real abc",
       {{sqlite, {"REAL", "'abc'"}}},
       Refused(K::Float, Refusal("'abc'", "a floating-point number held exactly"))},
      {"boolean 2",
       {{sqlite, {"BOOLEAN", "2"}}, {mariadb, {"BOOL", "2"}}},
       Refused(K::Boolean, Refusal("2", "a boolean (1, 0, true or false)")),
       {{"MariaDB by ODBC", Everywhere(K::Int16, "2")}}},
      {"smallint out of range",
       {{sqlite, {"SMALLINT", "40000"}}},
       Refused(K::Int16, Refusal("40000", "a 16-bit integer"))},
      // MariaDB's own: an unsigned 64-bit value past the signed range shown
      // exactly, and the values the date and time kinds cannot hold.
      {"bigint unsigned 2^64 - 1",
       {{mariadb, {"BIGINT UNSIGNED", "18446744073709551615"}}},
       Everywhere(K::FmtBcd, "18446744073709551615")},
      {"tinyint unsigned 255",
       {{mariadb, {"TINYINT UNSIGNED", "255"}}},
       Everywhere(K::UInt16, "255")},
      {"year 2024", {{mariadb, {"YEAR", "2024"}}}, Everywhere(K::UInt16, "2024")},
      {"date 0000-00-00",
       {{mariadb, {"DATE", "'0000-00-00'"}}},
       Refused(K::Date, Refusal("'0000-00-00'", "a date of the years 1 to 9999"))},
      {"datetime 0000-00-00 00:00:00",
       {{mariadb, {"DATETIME", "'0000-00-00 00:00:00'"}}},
       Refused(K::TimeStamp,
               Refusal("'0000-00-00 00:00:00'", "a time stamp of the years 1 to 9999"))},
      {"time -01:02:03",
       {{mariadb, {"TIME", "'-01:02:03'"}}},
       Refused(K::Time, Refusal("'-01:02:03'", "a time of day from 00:00:00 to 23:59:59"))},
      {"time 838:59:59",
       {{mariadb, {"TIME", "'838:59:59'"}}},
       Refused(K::Time, Refusal("'838:59:59'", "a time of day from 00:00:00 to 23:59:59"))},
      // MariaDB's ODBC driver reports ENUM as CHAR as wide as its longest value.
      {"enum medium",
       {{mariadb, {"ENUM('small', 'medium', 'large')", "'medium'"}}},
       Everywhere(K::String, "medium"),
       {{"MariaDB by ODBC", Everywhere(K::FixedString, "medium")}}},
  };
  return rows;
}

}  // namespace iv::contract
