#pragma once
// The driver contract: one table of stored values (an engine type and a
// literal of it), the kind every path must report for it and the text the
// program shows for it in three locales, and the paths it is run through:
// the SQLite driver, the SQLite driver by ODBC, the PostgreSQL driver, the
// PostgreSQL driver by ODBC, the MariaDB/MySQL driver and MariaDB by ODBC.
// The same stored value with the same kind gives the same text on every
// path; where a path reports another kind for it, the row says so (the
// README's tables explain why).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbx/DbxDriver.h"

namespace iv::contract {

enum class Engine { Sqlite, PostgreSql, MariaDb };

// One way from the program to an engine.
enum class Path { Sqlite, SqliteByOdbc, PostgreSql, PostgreSqlByOdbc, MariaDb, MariaDbByOdbc };
inline constexpr std::array kPaths{Path::Sqlite,           Path::SqliteByOdbc, Path::PostgreSql,
                                   Path::PostgreSqlByOdbc, Path::MariaDb,      Path::MariaDbByOdbc};

inline const char* PathName(Path path) {
  switch (path) {
    case Path::Sqlite:
      return "SQLite";
    case Path::SqliteByOdbc:
      return "SQLite by ODBC";
    case Path::PostgreSql:
      return "PostgreSQL";
    case Path::PostgreSqlByOdbc:
      return "PostgreSQL by ODBC";
    case Path::MariaDb:
      return "MariaDB";
    default:
      return "MariaDB by ODBC";
  }
}

inline Engine EngineOf(Path path) {
  if (path == Path::Sqlite || path == Path::SqliteByOdbc) return Engine::Sqlite;
  if (path == Path::MariaDb || path == Path::MariaDbByOdbc) return Engine::MariaDb;
  return Engine::PostgreSql;
}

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

// A stored value: a column of `type` in a table (SQLite) or a cast (the
// servers) holding `literal`, on the engines it can be stored on.
struct Stored {
  const char* type = nullptr;  // null: the engine cannot store the value
  const char* literal = nullptr;
};

// MariaDB's column type and literal for a row of the table (by its name),
// and the MariaDB paths that report another kind for it.
struct MariaDbRow {
  const char* row;
  Stored stored;
  std::vector<std::pair<Path, Outcome>> otherwise = {};
};
inline const std::vector<MariaDbRow>& MariaDbRows();

struct Row {
  const char* name;
  Stored sqlite;
  Stored postgresql;
  Outcome outcome;
  // Paths that report another kind for the value, and what they give.
  std::vector<std::pair<Path, Outcome>> otherwise = {};

  const Stored& On(Engine engine) const {
    static const Stored none;
    if (engine == Engine::MariaDb) {
      const MariaDbRow* mariadb = OnMariaDb();
      return mariadb != nullptr ? mariadb->stored : none;
    }
    return engine == Engine::Sqlite ? sqlite : postgresql;
  }
  Outcome For(Path path) const {
    if (const MariaDbRow* mariadb = OnMariaDb(); mariadb != nullptr) {
      for (const auto& [other, outcome] : mariadb->otherwise) {
        if (other == path) return outcome;
      }
    }
    for (const auto& [other, outcome] : otherwise) {
      if (other == path) return outcome;
    }
    return outcome;
  }

 private:
  const MariaDbRow* OnMariaDb() const {
    for (const MariaDbRow& row : MariaDbRows()) {
      if (std::string_view(row.row) == name) return &row;
    }
    return nullptr;
  }
};

// The refusal of the value `shown` (as the refusal shows it) in the column
// every row is read from.
inline std::string Refusal(const std::string& shown, const std::string& what) {
  return "Column 'issue_data': the value " + shown + " is not " + what;
}

inline const std::vector<Row>& Table() {
  using K = dbx::ColumnKind;
  static const std::vector<Row> rows = {
      // Exact numbers, in the process's locale whatever it is.
      // SQLite's ODBC driver reports NUMERIC as a double (the README's table).
      {"numeric(10,2) 12.50",
       {"NUMERIC(10,2)", "'12.50'"},
       {"numeric(10,2)", "'12.50'"},
       {K::Bcd, {"12.5", "12,5", "12,5"}},
       {{Path::SqliteByOdbc, {K::Float, {"12.5", "12,5", "12,5"}}}}},
      // SQLite keeps no more digits than a double holds.
      {"numeric(30,10) wide",
       {},
       {"numeric(30,10)", "'-12345678901234567890.0123456789'"},
       {K::FmtBcd,
        {"-12345678901234567890.0123456789", "-12345678901234567890,0123456789",
         "-12345678901234567890,0123456789"}}},
      {"integer -7", {"INT", "-7"}, {"integer", "-7"}, Everywhere(K::Int32, "-7")},
      {"bigint 2^53 + 1",
       {"BIGINT", "9007199254740993"},
       {"bigint", "9007199254740993"},
       Everywhere(K::Int64, "9007199254740993")},
      // Floating point: the float rule's texts, NaN and the infinities too.
      {"double 0.1",
       {"DOUBLE", "0.1"},
       {"double precision", "0.1"},
       {K::Float, {"0.1", "0,1", "0,1"}}},
      {"double 1e20",
       {"DOUBLE", "1e20"},
       {"double precision", "1e20"},
       Everywhere(K::Float, "1E20")},
      {"double NaN",
       {"DOUBLE", "'NaN'"},
       {"double precision", "'NaN'"},
       Everywhere(K::Float, "NAN")},
      {"double Infinity",
       {"DOUBLE", "9e999"},
       {"double precision", "'Infinity'"},
       Everywhere(K::Float, "INF")},
      {"double -Infinity",
       {"DOUBLE", "-9e999"},
       {"double precision", "'-Infinity'"},
       Everywhere(K::Float, "-INF")},
      // A 4-byte float: its shortest text, then the float rule.
      {"real 0.1", {}, {"real", "0.1"}, {K::Float, {"0.1", "0,1", "0,1"}}},
      {"real 1e20", {}, {"real", "1e20"}, Everywhere(K::Float, "1E20")},
      // Dates and times in the locale's own forms.
      {"date 2024-01-02",
       {"DATE", "'2024-01-02'"},
       {"date", "'2024-01-02'"},
       {K::Date, {"1/2/2024", "02.01.2024", "02/01/2024"}}},
      {"time 13:14:15",
       {"TIME", "'13:14:15'"},
       {"time", "'13:14:15'"},
       {K::Time, {"1:14:15 PM", "13:14:15", "13:14:15"}}},
      {"timestamp 2024-01-02 13:14:15",
       {"TIMESTAMP", "'2024-01-02 13:14:15'"},
       {"timestamp", "'2024-01-02 13:14:15'"},
       {K::TimeStamp, {"1/2/2024 1:14:15 PM", "02.01.2024 13:14:15", "02/01/2024 13:14:15"}}},
      {"boolean true", {"BOOLEAN", "1"}, {"boolean", "true"}, Everywhere(K::Boolean, "True")},
      {"varchar with a multi-byte character",
       {"VARCHAR(10)", "'Zo\xc3\xab'"},
       {"varchar(10)", "'Zo\xc3\xab'"},
       Everywhere(K::String, "Zo\xc3\xab")},
      // money: an exact number natively, a float as psqlODBC reports it.
      {"money 12.50",
       {},
       {"money", "12.50"},
       {K::FmtBcd, {"12.5", "12,5", "12,5"}},
       {{Path::PostgreSqlByOdbc, {K::Float, {"12.5", "12,5", "12,5"}}}}},
      // Values the kind cannot hold: the column-named refusal on every path,
      // never an empty box, never another value.
      // psqlODBC writes dates it cannot read as zeros, and a year past 9999
      // cut to four digits: refused, in its words.
      {"date infinity",
       {},
       {"date", "'infinity'"},
       Refused(K::Date, Refusal("'infinity'", "a date of the years 1 to 9999")),
       {{Path::PostgreSqlByOdbc,
         Refused(K::Date, Refusal("'0000-00-00'", "a date of the years 1 to 9999"))}}},
      {"timestamp infinity",
       {},
       {"timestamp", "'infinity'"},
       Refused(K::TimeStamp, Refusal("'infinity'", "a time stamp of the years 1 to 9999"))},
      // psqlODBC drops the era of a date before any ODBC call can see it
      // (every C type, whatever the server's DateStyle, gives a BC date as the
      // AD one): the one value of this table that a path still shows as
      // another (see the README). A time stamp keeps " BC" in its character
      // form, and is refused on every path.
      {"date BC",
       {"DATE", "'2024-01-02 BC'"},
       {"date", "'2024-01-02 BC'"},
       Refused(K::Date, Refusal("'2024-01-02 BC'", "a date of the years 1 to 9999")),
       {{Path::PostgreSqlByOdbc, {K::Date, {"1/2/2024", "02.01.2024", "02/01/2024"}}}}},
      {"timestamp BC",
       {"TIMESTAMP", "'2024-01-02 13:14:15 BC'"},
       {"timestamp", "'2024-01-02 13:14:15 BC'"},
       Refused(K::TimeStamp,
               Refusal("'2024-01-02 13:14:15 BC'", "a time stamp of the years 1 to 9999"))},
      {"date in year 12024",
       {},
       {"date", "'12024-01-02'"},
       Refused(K::Date, Refusal("'12024-01-02'", "a date of the years 1 to 9999")),
       {{Path::PostgreSqlByOdbc,
         Refused(K::Date, Refusal("'1202-00-00'", "a date of the years 1 to 9999"))}}},
      {"date 2024-02-30",
       {"DATE", "'2024-02-30'"},
       {},
       Refused(K::Date, Refusal("'2024-02-30'", "a date of the years 1 to 9999"))},
      {"time 25:00:00",
       {"TIME", "'25:00:00'"},
       {},
       Refused(K::Time, Refusal("'25:00:00'", "a time of day from 00:00:00 to 23:59:59"))},
      // SQLite's ODBC driver reports INTEGER as 32 bits wide.
      {"integer abc",
       {"INTEGER", "'abc'"},
       {},
       Refused(K::Int64, Refusal("'abc'", "a 64-bit integer")),
       {{Path::SqliteByOdbc, Refused(K::Int32, Refusal("'abc'", "a 32-bit integer"))}}},
      {"real abc",
       {"REAL", "'abc'"},
       {},
       Refused(K::Float, Refusal("'abc'", "a floating-point number held exactly"))},
      {"boolean 2",
       {"BOOLEAN", "2"},
       {},
       Refused(K::Boolean, Refusal("2", "a boolean (1, 0, true or false)"))},
      {"smallint out of range",
       {"SMALLINT", "40000"},
       {},
       Refused(K::Int16, Refusal("40000", "a 16-bit integer"))},
      // MariaDB's own: an unsigned 64-bit value past the signed range shown
      // exactly, and the values the date and time kinds cannot hold.
      {"bigint unsigned 2^64 - 1", {}, {}, Everywhere(K::FmtBcd, "18446744073709551615")},
      {"tinyint unsigned 255", {}, {}, Everywhere(K::UInt16, "255")},
      {"year 2024", {}, {}, Everywhere(K::UInt16, "2024")},
      {"date 0000-00-00",
       {},
       {},
       Refused(K::Date, Refusal("'0000-00-00'", "a date of the years 1 to 9999"))},
      {"datetime 0000-00-00 00:00:00",
       {},
       {},
       Refused(K::TimeStamp,
               Refusal("'0000-00-00 00:00:00'", "a time stamp of the years 1 to 9999"))},
      {"time -01:02:03",
       {},
       {},
       Refused(K::Time, Refusal("'-01:02:03'", "a time of day from 00:00:00 to 23:59:59"))},
      {"time 838:59:59",
       {},
       {},
       Refused(K::Time, Refusal("'838:59:59'", "a time of day from 00:00:00 to 23:59:59"))},
      {"enum medium", {}, {}, Everywhere(K::String, "medium")},
  };
  return rows;
}

inline const std::vector<MariaDbRow>& MariaDbRows() {
  using K = dbx::ColumnKind;
  static const std::vector<MariaDbRow> rows = {
      {"numeric(10,2) 12.50", {"DECIMAL(10,2)", "12.50"}},
      {"numeric(30,10) wide", {"DECIMAL(30,10)", "-12345678901234567890.0123456789"}},
      {"integer -7", {"INT", "-7"}},
      {"bigint 2^53 + 1", {"BIGINT", "9007199254740993"}},
      {"double 0.1", {"DOUBLE", "0.1"}},
      {"double 1e20", {"DOUBLE", "1e20"}},
      {"real 0.1", {"FLOAT", "0.1"}},
      {"real 1e20", {"FLOAT", "1e20"}},
      {"date 2024-01-02", {"DATE", "'2024-01-02'"}},
      {"time 13:14:15", {"TIME", "'13:14:15'"}},
      {"timestamp 2024-01-02 13:14:15", {"DATETIME", "'2024-01-02 13:14:15'"}},
      // BOOL is TINYINT(1): a boolean natively, a small integer by ODBC.
      {"boolean true", {"BOOL", "TRUE"}, {{Path::MariaDbByOdbc, Everywhere(K::Int16, "1")}}},
      {"boolean 2", {"BOOL", "2"}, {{Path::MariaDbByOdbc, Everywhere(K::Int16, "2")}}},
      {"varchar with a multi-byte character", {"VARCHAR(10)", "'Zo\xc3\xab'"}},
      {"time 25:00:00", {"TIME", "'25:00:00'"}},
      {"bigint unsigned 2^64 - 1", {"BIGINT UNSIGNED", "18446744073709551615"}},
      {"tinyint unsigned 255", {"TINYINT UNSIGNED", "255"}},
      {"year 2024", {"YEAR", "2024"}},
      {"date 0000-00-00", {"DATE", "'0000-00-00'"}},
      {"datetime 0000-00-00 00:00:00", {"DATETIME", "'0000-00-00 00:00:00'"}},
      {"time -01:02:03", {"TIME", "'-01:02:03'"}},
      {"time 838:59:59", {"TIME", "'838:59:59'"}},
      // MariaDB's ODBC driver reports ENUM as CHAR as wide as its longest value.
      {"enum medium",
       {"ENUM('small', 'medium', 'large')", "'medium'"},
       {{Path::MariaDbByOdbc, Everywhere(K::FixedString, "medium")}}},
  };
  return rows;
}

}  // namespace iv::contract
