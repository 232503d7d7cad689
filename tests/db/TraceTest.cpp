// The trace of a connect and a query through the configuration files, the
// real SQLite driver and SQLite's own library: one line for each file read,
// library loaded, target and statement run, each failure with the text its
// box shows, and never a password.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "db/Commands.h"

namespace iv {

namespace fs = std::filesystem;

namespace {

// Written into the connection file and then searched for in the trace lines; the odd text keeps it
// from matching anything else there.
constexpr const char* kPassword = "pw-9f3c-never-traced";

// The value is 12 characters long, which is the "12 bytes" that the success case looks for.
constexpr const char* kTable =
    "CREATE TABLE zorud21 (ISSUE_DATA VARCHAR(20));"
    "INSERT INTO zorud21 VALUES ('traced value');";

// One run of both commands: what goes into the files, then the error and the trace expected. The
// cases fill the fields by position, so the order matters, and the fields with defaults stay last
// so that a case can leave them out.
struct TraceCase {
  const char* label;
  // Replaces "{driver}" in dbxdrivers.ini's LibraryName and VendorLib.
  const char* libraryName;
  const char* vendorLib;
  // The command ends with this error ("" for success).
  const char* error;
  // Each is part of one trace line ({dir} is the temporary folder, {driver}
  // the driver library's path).
  std::vector<std::string> lines;
  // Parts that no trace line holds.
  std::vector<std::string> absent = {};
  // The statements that make issues.db; the file named by Database.
  const char* tables = kTable;
  // Joined to the test's folder. Only issues.db is ever created, so another name stands for a
  // missing database.
  const char* database = "issues.db";
};

// Without this, GoogleTest would describe a failing case by its raw bytes.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.label; }

// The test's folder with its registry file, connection file and database.
class TraceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "iv-trace-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // An ofstream does not create folders, so without this the registry file would silently not be
    // written.
    fs::create_directories(dir_ / "issueview");
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    ::setenv("ISSUEVIEW_TRACE", "1", 1);

    MakeDatabase(kTable);

    // The two values lead the program to the ini files in this folder. dbxdrivers.ini is not
    // written here: a test that needs a driver writes its own.
    Write("issueview/registry.reg",
          "Windows Registry Editor Version 5.00\n\n"
          "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\n"
          "\"Connection Registry File\"=\"" +
              (dir_ / "dbxconnections.ini").string() +
              "\"\n"
              "\"Driver Registry File\"=\"" +
              (dir_ / "dbxdrivers.ini").string() + "\"\n");
    WriteConnections("issues.db");
  }

  void MakeDatabase(const char* tables) {
    // SetUp has already made this file with zorud21 in it, so a second CREATE TABLE on it would
    // fail.
    fs::remove(dir_ / "issues.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "issues.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, tables, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  // The section name is the connection name the tests set, and DriverName=SQLite leads on to the
  // [SQLite] section of dbxdrivers.ini. The four entries are the "4 parameters" of the success
  // case.
  void WriteConnections(const std::string& database) {
    // Private, so that the password in it is used without a warning.
    Write("dbxconnections.ini",
          "[OracleConnection]\nDriverName=SQLite\nDatabase=" + (dir_ / database).string() +
              "\nUser_Name=alice\nPassword=" + kPassword + "\n");
    // Replaces the whole mode, giving 0600 whatever the umask made of the new file.
    // TraceReadablePassword starts from this mode.
    fs::permissions(dir_ / "dbxconnections.ini", fs::perms::owner_read | fs::perms::owner_write);
  }

  void TearDown() override {
    ::unsetenv("ISSUEVIEW_TRACE");
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }

  // The stream is a temporary, so the file is flushed and closed when the statement ends and the
  // next command can read it. Older content is replaced, which TraceRegistry uses to put its own
  // registry file over the one from SetUp.
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name) << content;
  }

  // Fills in {dir} and {driver}, both in the files written and in the texts expected, since
  // neither path is known when the cases are built.
  std::string Expand(std::string text) const {
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"{dir}", dir_.string()},
          std::pair<std::string, std::string>{"{driver}", IV_SQLITE_DRIVER_PATH}}) {
      // Each search starts again at the beginning, so a value that held its own placeholder would
      // keep this loop going for ever.
      for (std::size_t at; (at = text.find(name)) != std::string::npos;)
        text.replace(at, name.size(), value);
    }
    return text;
  }

  // Runs Button1's and Button2's commands; returns the error text, if any.
  std::string Run() {
    // Declared before the data set that points to it, so it is destroyed after it. Both are gone
    // when Run returns, so whatever they trace while closing is still captured by the caller.
    TSQLConnection connection(nullptr);
    connection.SetName("SQLConnection1");
    // Only the name is set: driver, library and database have to come from the files in the test's
    // folder.
    connection.SetConnectionName("OracleConnection");
    connection.SetLoginPrompt(false);
    connection.SetKeepConnection(false);
    TSQLDataSet dataSet(nullptr);
    dataSet.SetName("SQLDataSet1");
    dataSet.SetSQLConnection(&connection);
    try {
      // A failure here skips the query, so a case that cannot connect must have no execute or open
      // line.
      ConnectCommand(connection);
      // Reached with a value only in a good run; in the failing cases one of the two commands
      // throws before there is anything to compare.
      EXPECT_EQ(QueryCommand(dataSet), "traced value");
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  fs::path dir_;
};

class Trace : public TraceFolder, public ::testing::WithParamInterface<TraceCase> {};

// The newline that ends the text adds no empty last line, so the caller can demand the "issueview:
// " prefix of every line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_P(Trace, WritesOneLineEachAndNoPassword) {
  const TraceCase& c = GetParam();
  // SetUp made both files for a good run; each case now replaces them with its own tables and
  // database name.
  MakeDatabase(c.tables);
  WriteConnections(c.database);
  // Written before the capture starts and expanded first, because LibraryName and the expected
  // texts may hold {driver} or {dir}.
  Write("dbxdrivers.ini",
        Expand(std::string("[SQLite]\nLibraryName=") + c.libraryName +
               "\nGetDriverFunc=getSQLDriverSQLITE\nVendorLib=" + c.vendorLib + "\n"));
  ::testing::internal::CaptureStderr();
  const std::string error = Run();
  const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());

  // The error is compared whole, while the trace is matched by parts. In the trace the same text
  // is followed by a full stop.
  EXPECT_EQ(error, Expand(c.error));
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.starts_with("issueview: ")) << line;
    EXPECT_EQ(line.find(kPassword), std::string::npos) << "the password is traced: " << line;
  }
  // Exactly one line must hold each part, so a fact traced twice fails just as a missing one does.
  // A part therefore has to be long enough to fit a single line: "select * from zorud21" alone
  // would match both the execute and the open line.
  for (const std::string& expected : c.lines) {
    const std::string part = Expand(expected);
    int found = 0;
    // The comparison counts as 1 for a line that holds the part and as 0 otherwise.
    for (const std::string& line : lines) found += line.find(part) != std::string::npos;
    EXPECT_EQ(found, 1) << "not exactly one trace line holds: " << part;
  }
  for (const std::string& unexpected : c.absent)
    for (const std::string& line : lines)
      EXPECT_EQ(line.find(Expand(unexpected)), std::string::npos) << line;
}

// Lines with a run time are given as two parts, before and after the number, since the time
// differs from run to run; the vendor library's path stops at its first slash because its folder
// depends on the system. The failing cases go wrong one step later each time: driver library,
// vendor library, database file, table, column. For a missing column the select still runs, so the
// open line reports success and only the value line fails.
INSTANTIATE_TEST_SUITE_P(
    Connects, Trace,
    ::testing::Values(
        TraceCase{
            "success",
            "{driver}",
            "libsqlite3.so.0",
            "",
            {"registry file {dir}/issueview/registry.reg: read",
             "dbxconnections.ini: {dir}/dbxconnections.ini (registry value \"Connection "
             "Registry File\")",
             "dbxdrivers.ini: {dir}/dbxdrivers.ini (registry value \"Driver Registry File\")",
             "connection section [OracleConnection] of {dir}/dbxconnections.ini: 4 parameters",
             "driver section [SQLite]", "driver library {driver}: loaded {driver}",
             "vendor library libsqlite3.so.0: loaded /",
             "connect: database file {dir}/issues.db (read only)",
             "execute: \"select * from zorud21\" ran in ", " ms, its result released unread",
             "open: \"select * from zorud21\" ran in ", " ms, the first row read",
             "value of ISSUE_DATA: 12 bytes"},
            {"failed"}},
        // Each failure once, with the text its box shows, at the step it
        // ended; no later step is traced.
        TraceCase{"driver_missing",
                  "libdbxnone.so",
                  "libsqlite3.so.0",
                  "Unable to Load libdbxnone.so",
                  {"driver library libdbxnone.so: not loaded: libdbxnone.so: cannot open shared "
                   "object file",
                   "connect failed: Unable to Load libdbxnone.so."},
                  {"connect:", "execute:", "open:"}},
        TraceCase{"driver_path_missing",
                  "{dir}/libdbxnone.so",
                  "libsqlite3.so.0",
                  "Unable to Load {dir}/libdbxnone.so",
                  {"driver library {dir}/libdbxnone.so: not loaded: not a regular file",
                   "connect failed: Unable to Load {dir}/libdbxnone.so."}},
        TraceCase{"vendor_missing",
                  "{driver}",
                  "libsqlite3-none.so.0",
                  "Unable to Load libsqlite3-none.so.0",
                  {"driver library {driver}: loaded {driver}",
                   "vendor library libsqlite3-none.so.0: not loaded: libsqlite3-none.so.0: cannot "
                   "open shared object file",
                   "connect failed: Unable to Load libsqlite3-none.so.0."}},
        TraceCase{"database_missing",
                  "{driver}",
                  "libsqlite3.so.0",
                  "unable to open database \"{dir}/none.db\": unable to open database file",
                  {"connect: database file {dir}/none.db (read only)",
                   "connect failed: unable to open database \"{dir}/none.db\": unable to open "
                   "database file."},
                  {"execute:", "open:"},
                  kTable,
                  "none.db"},
        TraceCase{"table_missing",
                  "{driver}",
                  "libsqlite3.so.0",
                  "no such table: zorud21",
                  {"connect: database file {dir}/issues.db (read only)",
                   "execute: \"select * from zorud21\" failed: no such table: zorud21."},
                  {"ran in", "open:", "connect failed"},
                  "CREATE TABLE other (ISSUE_DATA TEXT);"},
        TraceCase{"column_missing",
                  "{driver}",
                  "libsqlite3.so.0",
                  "SQLDataSet1: Field 'ISSUE_DATA' not found",
                  {"open: \"select * from zorud21\" ran in ", " ms, no row",
                   "value of ISSUE_DATA failed: SQLDataSet1: Field 'ISSUE_DATA' not found."},
                  {"open: \"select * from zorud21\" failed"},
                  "CREATE TABLE zorud21 (OTHER TEXT);"}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.label); });

// A second press after a value was shown: the execute step is refused
// before anything reaches the database, and the trace says so in the box's words.
class TraceSecondPress : public Trace {};

// The fixture inherits a parameter interface through Trace but is run with TEST_F, so GetParam
// must not be called here; the test writes the driver file itself instead.
TEST_F(TraceSecondPress, TracesTheRefusedExecute) {
  Write("dbxdrivers.ini", Expand("[SQLite]\nLibraryName={driver}\nGetDriverFunc=getSQLDriverSQLITE"
                                 "\nVendorLib=libsqlite3.so.0\n"));
  TSQLConnection connection(nullptr);
  connection.SetName("SQLConnection1");
  connection.SetConnectionName("OracleConnection");
  connection.SetKeepConnection(false);
  TSQLDataSet dataSet(nullptr);
  dataSet.SetName("SQLDataSet1");
  dataSet.SetSQLConnection(&connection);
  // The first press runs before the capture starts, so its connect, execute and open lines stay
  // out of the comparison below.
  ConnectCommand(connection);
  EXPECT_EQ(QueryCommand(dataSet), "traced value");
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(QueryCommand(dataSet), EDatabaseError);
  // The whole output is compared, so this also shows that the refused press traces no connect and
  // no open.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "issueview: execute: \"select * from zorud21\" failed: SQLDataSet1: Cannot perform "
            "this operation on an open dataset.\n");
}

// Button2 before Button1: the stored profile's driver is missing, and the
// trace says that the stored profile was used and what Button1 does.
class TraceStoredProfile : public Trace {};

// ConnectCommand is left out on purpose: the query has to open the connection by itself, from the
// properties set here. The files from SetUp are in place, yet the expected error names oradrv.dll,
// the library of the stored profile.
TEST_F(TraceStoredProfile, SaysThatButton1SwitchesToTheFiles) {
  TSQLConnection connection(nullptr);
  connection.SetName("SQLConnection1");
  connection.SetConnectionName("OracleConnection");
  connection.SetDriverName("Oracle");
  connection.SetLibraryName("oradrv.dll");
  connection.SetVendorLib("oci.dll");
  connection.SetGetDriverFunc("getSQLDriverORACLE");
  connection.Params().Assign({"DriverName=Oracle", "Database=DAZ0"});
  TSQLDataSet dataSet(nullptr);
  dataSet.SetName("SQLDataSet1");
  dataSet.SetSQLConnection(&connection);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(QueryCommand(dataSet), EDatabaseError);
  const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
  const std::vector<std::string> expected = {
      "issueview: connect: with the profile stored with the window, since Button1 was not "
      "pressed; Button1 switches to the configuration files",
      "issueview: connect failed: Unable to Load oradrv.dll."};
  // Whole lines are counted here, not parts, and other lines may stand beside them.
  for (const std::string& line : expected)
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
}

// A connection file that others may read: its password is used, and the
// trace holds the warning once, among its other lines.
class TraceReadablePassword : public Trace {};

TEST_F(TraceReadablePassword, HoldsTheWarningOnce) {
  Write("dbxdrivers.ini", Expand("[SQLite]\nLibraryName={driver}\nGetDriverFunc=getSQLDriverSQLITE"
                                 "\nVendorLib=libsqlite3.so.0\n"));
  // Adds read for group and others to the 0600 set by WriteConnections, which makes the 0644
  // quoted in the warning.
  fs::permissions(dir_ / "dbxconnections.ini", fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::add);
  ::testing::internal::CaptureStderr();
  // The warning does not stop anything: the run must still connect and show the value.
  EXPECT_EQ(Run(), "");
  const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
  const std::string warning = "issueview: warning: " + (dir_ / "dbxconnections.ini").string() +
                              " holds a password and may be read by other users (mode 0644); "
                              "make it private with \"chmod 600 " +
                              (dir_ / "dbxconnections.ini").string() + "\"";
  int found = 0;
  for (const std::string& line : lines) {
    // Matched from the start of the line, so text after the closing quote would be accepted. The
    // password is searched for in every line, the warning included.
    found += line.starts_with(warning);
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
  }
  EXPECT_EQ(found, 1);
}

// A registry file with a mistake in it brings back the default files, and
// the trace says why: each line skipped, and the key or value not found. A
// value that names a missing file is traced as such.
// Each case in a process of its own, since a fact traced once is not traced
// again while it stays the same.
struct RegistryCase {
  const char* label;
  // {file} stands for the connection file of the test's folder, {dir} for
  // the folder.
  std::string registry;
  // As in TraceCase, each part must be held by exactly one trace line.
  std::vector<std::string> lines;
};

void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.label; }

// Built on TraceFolder and not on Trace, which would bring in a second parameter type and make
// GetParam ambiguous.
class TraceRegistry : public TraceFolder, public ::testing::WithParamInterface<RegistryCase> {};

const std::string kRegHeader = "Windows Registry Editor Version 5.00\n\n";
const std::string kRegKey = "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\n";

TEST_P(TraceRegistry, SaysWhereTheFilesCameFromAndWhy) {
  std::string registry = Expand(GetParam().registry);
  const std::string file = (dir_ / "dbxconnections.ini").string();
  // Expand does not know {file}, so it is filled in here; 6 is the length of that placeholder.
  for (std::size_t at; (at = registry.find("{file}")) != std::string::npos;)
    registry.replace(at, 6, file);
  Write("issueview/registry.reg", registry);
  ::testing::internal::CaptureStderr();
  {
    TSQLConnection connection(nullptr);
    connection.SetName("SQLConnection1");
    connection.SetConnectionName("OracleConnection");
    // No case provides a dbxdrivers.ini in the folder, so connecting is expected to fail in all of
    // them. What counts is the trace written on the way.
    EXPECT_THROW(ConnectCommand(connection), Exception);
  }
  const std::vector<std::string> lines = Lines(::testing::internal::GetCapturedStderr());
  for (const std::string& part : GetParam().lines) {
    const std::string expected = Expand(part);
    int found = 0;
    for (const std::string& line : lines) found += line.find(expected) != std::string::npos;
    EXPECT_EQ(found, 1) << "not exactly one trace line holds: " << expected;
  }
}

// Each case breaks one thing, and the expected text tells the causes apart: key not found, value
// not found in the key, value empty, or file missing. With value_name_misspelt only the driver
// file falls back to the one beside the program, while the connection file is still taken from the
// registry. A value that names a missing file brings no fallback: its entries count as empty, and
// the connect then fails for want of a library name.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, TraceRegistry,
    ::testing::Values(
        RegistryCase{"no_header",
                     kRegKey + "\"Connection Registry File\"=\"{file}\"\n",
                     {"/issueview/registry.reg, line 1 skipped: the file's first line is neither "
                      "\"Windows Registry Editor Version 5.00\" nor \"REGEDIT4\"",
                      "/dbxconnections.ini (beside the program): the registry key "
                      "HKEY_CURRENT_USER\\Software\\DataAccess\\Settings was not found"}},
        RegistryCase{"key_misspelt",
                     kRegHeader +
                         "[HKEY_CURRENT_USER\\Software\\DataAcess\\Settings]\n\"Connection "
                         "Registry File\"=\"{file}\"\n",
                     {"/dbxconnections.ini (beside the program): the registry key "
                      "HKEY_CURRENT_USER\\Software\\DataAccess\\Settings was not found"}},
        RegistryCase{"value_name_misspelt",
                     kRegHeader + kRegKey + "\"Connection Registry File\"=\"{file}\"\n" +
                         "\"Driver Registry Flie\"=\"{file}\"\n",
                     {"dbxconnections.ini: {dir}/dbxconnections.ini (registry value",
                      "/dbxdrivers.ini (beside the program): the registry value \"Driver "
                      "Registry File\" was not found in the key"}},
        RegistryCase{"value_unquoted",
                     kRegHeader + kRegKey + "\"Connection Registry File\"={file}\n",
                     {"/issueview/registry.reg, line 4 skipped: the value is neither text in "
                      "quotes, nor dword:, hex: or -",
                      "/dbxconnections.ini (beside the program): the registry value "
                      "\"Connection Registry File\" was not found in the key"}},
        RegistryCase{"driver_file_missing",
                     kRegHeader + kRegKey + "\"Connection Registry File\"=\"{file}\"\n" +
                         "\"Driver Registry File\"=\"{dir}/none.ini\"\n",
                     {"dbxdrivers.ini: {dir}/none.ini (registry value \"Driver Registry File\"); "
                      "there is no such file, so every entry read from it is empty",
                      "connect failed: SQLConnection1: DLL/Shared Library Name not Set."}},
        RegistryCase{"value_empty",
                     kRegHeader + kRegKey + "\"Connection Registry File\"=\"\"\n",
                     {"/dbxconnections.ini (beside the program): the registry value "
                      "\"Connection Registry File\" is empty"}}),
    [](const ::testing::TestParamInfo<RegistryCase>& info) {
      // The labels serve as test names, so they may hold only letters, digits and underscores and
      // must differ from each other.
      return std::string(info.param.label);
    });

// An empty value and "0" both have to switch the trace off, not only an unset variable.
TEST(TraceOff, WritesNothing) {
  for (const char* value : {"", "0"}) {
    ::setenv("ISSUEVIEW_TRACE", value, 1);
    ::testing::internal::CaptureStderr();
    TSQLConnection connection(nullptr);
    connection.SetConnectionName("OracleConnection");
    connection.SetLoadParamsOnConnect(true);
    // The connect has to fail: with the trace on, a failure like this writes a "connect failed"
    // line, so an empty stderr shows that the switch works.
    EXPECT_THROW(connection.SetConnected(true), Exception);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "ISSUEVIEW_TRACE=" << value;
  }
  ::unsetenv("ISSUEVIEW_TRACE");
}

}  // namespace

}  // namespace iv
