// The scripted test driver behaves as the other tests rely on: call log,
// scripted statuses, null out pointers on failure, messages and the cursor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "support/TestDriver.h"

namespace iv {

namespace {

using ::testing::ElementsAre;

// Ends an object through its own release() instead of delete. unique_ptr skips the deleter for a
// null pointer, so an empty Owned makes no call.
template <class T>
struct Releaser {
  void operator()(T* object) const { object->release(); }
};
template <class T>
using Owned = std::unique_ptr<T, Releaser<T>>;

// Fixture around the scripted driver, whose script and call log sit in the state TestDriver()
// returns and are shared by the tests.
class TestDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Statuses, rows or logged calls left by an earlier test would otherwise show up in this one.
    TestDriver().Reset();
    entry_ = TestDriverFunction<dbx::GetDriverFunc>("getSQLDriverTEST");
    // A fatal failure in SetUp keeps the test body from running, so no test calls a null entry_.
    ASSERT_NE(entry_, nullptr);
  }

  // Goes through the entry function to a new connection, which the caller owns, while the driver
  // stays in driver_. A second call in the same test would release the first driver, so
  // connections made from it must be gone by then.
  Owned<dbx::ISQLConnection> Connection() {
    dbx::ISQLDriver* driver = nullptr;
    EXPECT_EQ(entry_("libvendor.so", "", &driver), dbx::kSuccess);
    driver_.reset(driver);
    dbx::ISQLConnection* connection = nullptr;
    EXPECT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
    return Owned<dbx::ISQLConnection>(connection);
  }

  // A cursor over the scripted result, made through a command.
  Owned<dbx::ISQLCursor> Cursor() {
    auto connection = Connection();
    dbx::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection->getSQLCommand(&command), dbx::kSuccess);
    // The fixture keeps the command and the connection, because the returned cursor is a local of
    // the test and must be released before them.
    command_.reset(command);
    connection_ = std::move(connection);
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command->executeImmediate("select 1", &cursor), dbx::kSuccess);
    return Owned<dbx::ISQLCursor>(cursor);
  }

  dbx::GetDriverFunc entry_ = nullptr;
  // Declared from parent to child: members are destroyed in reverse, so the command is released
  // first, then the connection, then the driver.
  Owned<dbx::ISQLDriver> driver_;
  Owned<dbx::ISQLConnection> connection_;
  Owned<dbx::ISQLCommand> command_;
};

TEST_F(TestDriverTest, LogsEveryCallOfAConnectionInItsFormat) {
  {
    auto connection = Connection();
    connection->setStringOption(dbx::ConnectionOption::HostName, "db1");
    connection->setOption(dbx::ConnectionOption::WaitOnLocks, 1);
    EXPECT_EQ(connection->connect("DAZ0", "scott", "TIGER"), dbx::kSuccess);
    dbx::ISQLMetaData* metaData = nullptr;
    ASSERT_EQ(connection->getSQLMetaData(&metaData), dbx::kSuccess);
    metaData->setOption(dbx::MetaDataOption::SchemaName, "scott");
    connection->setOption(dbx::ConnectionOption::BlobSize, -1);
    dbx::ISQLCommand* command = nullptr;
    ASSERT_EQ(connection->getSQLCommand(&command), dbx::kSuccess);
    command->setOption(dbx::CommandOption::RowsetSize, 20);
    command->prepare("select 1");
    // The pointer starts as its own address, a non-null value, so the null seen below can only
    // have been written by execute.
    dbx::ISQLCursor* cursor = reinterpret_cast<dbx::ISQLCursor*>(&cursor);
    EXPECT_EQ(command->execute(&cursor), dbx::kSuccess);
    EXPECT_EQ(cursor, nullptr) << "no columns scripted: no result set";
    command->release();
    metaData->release();
    connection->disconnect();
  }
  // Released by hand, after the block above has ended the connection, because the fixture would do
  // it only after the log has been compared.
  driver_.reset();
  // ElementsAre wants exactly these 17 entries in this order, so an extra, missing or swapped call
  // fails the test.
  EXPECT_THAT(TestDriver().calls,
              ElementsAre("entry vendor=libvendor.so errorResourceFile=", "getSQLConnection",
                          "setOption HostName=db1", "setOption WaitOnLocks=1",
                          "connect database=DAZ0 user=scott password=TIGER", "getSQLMetaData",
                          "metaData.setOption SchemaName=scott", "setOption BlobSize=-1",
                          "getSQLCommand", "command.setOption RowsetSize=20", "prepare select 1",
                          "execute", "command.release", "metaData.release", "disconnect",
                          "connection.release", "driver.release"));
}

TEST_F(TestDriverTest, ScriptedFailuresReturnTheirStatusAndLeaveOutPointersNull) {
  // A scripted status applies to every call of that name until it is erased. The test moves down
  // from the entry to execute, erasing one status at a time to get the real object that the next
  // step needs.
  TestDriver().statuses = {{"entry", 1},           {"getSQLConnection", 3},
                           {"getSQLCommand", 300}, {"getSQLMetaData", 256},
                           {"execute", 255},       {"connect", 11}};
  dbx::ISQLDriver* failed = reinterpret_cast<dbx::ISQLDriver*>(&failed);
  EXPECT_EQ(entry_("libvendor.so", "", &failed), 1);
  EXPECT_EQ(failed, nullptr);

  TestDriver().statuses.erase("entry");
  dbx::ISQLDriver* driver = nullptr;
  ASSERT_EQ(entry_("libvendor.so", "", &driver), dbx::kSuccess);
  driver_.reset(driver);
  dbx::ISQLConnection* connection = reinterpret_cast<dbx::ISQLConnection*>(&connection);
  EXPECT_EQ(driver->getSQLConnection(&connection), 3);
  EXPECT_EQ(connection, nullptr);

  TestDriver().statuses.erase("getSQLConnection");
  ASSERT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
  connection_.reset(connection);
  // The failed connect does not block the calls below: each one still answers with its own
  // scripted status.
  EXPECT_EQ(connection->connect("d", "u", "p"), 11);
  dbx::ISQLMetaData* metaData = reinterpret_cast<dbx::ISQLMetaData*>(&metaData);
  EXPECT_EQ(connection->getSQLMetaData(&metaData), 256);
  EXPECT_EQ(metaData, nullptr);
  dbx::ISQLCommand* command = reinterpret_cast<dbx::ISQLCommand*>(&command);
  EXPECT_EQ(connection->getSQLCommand(&command), 300);
  EXPECT_EQ(command, nullptr);

  TestDriver().statuses.erase("getSQLCommand");
  // Without a column, execute would give a null cursor even on success; with one scripted, the
  // null below comes from the status 255.
  TestDriver().columns = {{"A", dbx::ColumnKind::String}};
  ASSERT_EQ(connection->getSQLCommand(&command), dbx::kSuccess);
  command_.reset(command);
  dbx::ISQLCursor* cursor = reinterpret_cast<dbx::ISQLCursor*>(&cursor);
  EXPECT_EQ(command->execute(&cursor), 255);
  EXPECT_EQ(cursor, nullptr);
}

TEST_F(TestDriverTest, ErrorMessageIsCopiedWithEmbeddedNulsUpToTheReportedLength) {
  auto connection = Connection();
  // The explicit length keeps the text after the NUL: 5 + 1 + 4 = 10 bytes, where the plain
  // constructor would stop at 5.
  TestDriver().errorMessage = std::string("ORA-1\0tail", 10);
  std::int32_t length = 0;
  ASSERT_EQ(connection->getErrorMessageLen(&length), dbx::kSuccess);
  EXPECT_EQ(length, 10);
  std::array<char, 12> buffer;
  // The filler shows which bytes the call leaves alone.
  buffer.fill('x');
  ASSERT_EQ(connection->getErrorMessage(buffer.data()), dbx::kSuccess);
  // Eleven bytes are compared: the ten of the message and the terminating NUL after them.
  EXPECT_EQ(std::string(buffer.data(), 11), std::string("ORA-1\0tail\0", 11));

  // A shorter reported length bounds what is written (the caller's buffer).
  TestDriver().errorMessageLength = 3;
  buffer.fill('x');
  ASSERT_EQ(connection->getErrorMessageLen(&length), dbx::kSuccess);
  EXPECT_EQ(length, 3);
  ASSERT_EQ(connection->getErrorMessage(buffer.data()), dbx::kSuccess);
  // With a length of 3, "ORA" and its NUL take bytes 0 to 3, and byte 4 still holds the filler.
  EXPECT_EQ(std::string(buffer.data(), 5), std::string("ORA\0x", 5));

  TestDriver().statuses = {{"getErrorMessageLen", 7}, {"getErrorMessage", 8}};
  length = -5;
  EXPECT_EQ(connection->getErrorMessageLen(&length), 7);
  EXPECT_EQ(length, -5) << "a failing call reports nothing";
  EXPECT_EQ(connection->getErrorMessage(buffer.data()), 8);
  EXPECT_EQ(TestDriver().calls.back(), "getErrorMessage");
}

TEST_F(TestDriverTest, CursorDescribesColumnsAndParsesCellsByTheGetterAsked) {
  // The columns must be scripted before Cursor() runs, as execute gives no cursor without them.
  // The two numbers after a kind are precision and scale.
  TestDriver().columns = {{"N", dbx::ColumnKind::Int32},         {"D", dbx::ColumnKind::Float},
                          {"B", dbx::ColumnKind::FmtBcd, 38, 2}, {"F", dbx::ColumnKind::Boolean},
                          {"DT", dbx::ColumnKind::Date},         {"T", dbx::ColumnKind::Time},
                          {"TS", dbx::ColumnKind::TimeStamp},    {"S", dbx::ColumnKind::Memo}};
  TestDriver().rows = {{"-42", "234.5", "12.50", "1", "2024-02-29", "23:59:58.5",
                        "2024-02-29 00:00:01.000000007", std::string("a\0b", 3)},
                       {std::nullopt}};
  auto cursor = Cursor();
  ASSERT_NE(cursor, nullptr);
  std::int32_t count = 0, precision = 0, scale = 0;
  ASSERT_EQ(cursor->getColumnCount(&count), dbx::kSuccess);
  EXPECT_EQ(count, 8);
  const char* name = nullptr;
  // Columns count from 1, so 3 is "B", and 9 is the first ordinal past the eight columns.
  ASSERT_EQ(cursor->getColumnName(3, &name), dbx::kSuccess);
  EXPECT_STREQ(name, "B");
  dbx::ColumnKind kind{};
  ASSERT_EQ(cursor->getColumnKind(3, &kind), dbx::kSuccess);
  EXPECT_EQ(kind, dbx::ColumnKind::FmtBcd);
  cursor->getColumnPrecision(3, &precision);
  cursor->getColumnScale(3, &scale);
  EXPECT_EQ(precision, 38);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(cursor->getColumnName(9, &name), dbx::kOutOfRange);
  EXPECT_EQ(name, nullptr);

  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  // Starts as true so that the first EXPECT_FALSE proves the getter wrote it.
  bool isNull = true;
  std::int64_t integer = 0;
  ASSERT_EQ(cursor->getLong(1, &integer, &isNull), dbx::kSuccess);
  EXPECT_FALSE(isNull);
  EXPECT_EQ(integer, -42);
  double real = 0;
  ASSERT_EQ(cursor->getDouble(2, &real, &isNull), dbx::kSuccess);
  EXPECT_EQ(real, 234.5);
  const char* numeric = nullptr;
  ASSERT_EQ(cursor->getNumeric(3, &numeric, &isNull), dbx::kSuccess);
  EXPECT_STREQ(numeric, "12.50");
  bool flag = false;
  ASSERT_EQ(cursor->getBoolean(4, &flag, &isNull), dbx::kSuccess);
  EXPECT_TRUE(flag);
  dbx::Date date{};
  ASSERT_EQ(cursor->getDate(5, &date, &isNull), dbx::kSuccess);
  // Packs the fields into one number: 2024 * 10000 + 2 * 100 + 29 = 20240229.
  EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 20240229);
  dbx::TimeOfDay time{};
  ASSERT_EQ(cursor->getTime(6, &time, &isNull), dbx::kSuccess);
  EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 235958);
  // The ".5" is a fraction of a second, hence 500 milliseconds and not 5.
  EXPECT_EQ(time.millisecond, 500);
  dbx::TimeStamp stamp{};
  ASSERT_EQ(cursor->getTimeStamp(7, &stamp, &isNull), dbx::kSuccess);
  EXPECT_EQ(stamp.day * 1000000 + stamp.hour * 10000 + stamp.minute * 100 + stamp.second, 29000001);
  // The fraction counts nanoseconds: ".000000007" gives 7.
  EXPECT_EQ(stamp.fraction, 7);
  std::int64_t size = 0;
  ASSERT_EQ(cursor->getValueSize(8, &size, &isNull), dbx::kSuccess);
  // Fatal on a mismatch, because getBytes below writes size bytes into an array of three.
  ASSERT_EQ(size, 3);
  char bytes[3] = {};
  ASSERT_EQ(cursor->getBytes(8, bytes, size), dbx::kSuccess);
  EXPECT_EQ(std::string(bytes, 3), std::string("a\0b", 3));
  // A cell that does not parse in the kind asked is refused.
  EXPECT_EQ(cursor->getDate(6, &date, &isNull), dbx::kInvalidTranslation);

  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  integer = 99;
  ASSERT_EQ(cursor->getLong(1, &integer, &isNull), dbx::kSuccess);
  EXPECT_TRUE(isNull);
  EXPECT_EQ(integer, 99) << "a NULL leaves the value unwritten";
  // The second row has a single cell, so column 5 has nothing behind it.
  ASSERT_EQ(cursor->getLong(5, &integer, &isNull), dbx::kSuccess);
  EXPECT_TRUE(isNull) << "a short row reads as NULL";
  EXPECT_EQ(cursor->next(), dbx::kEof);
  EXPECT_EQ(cursor->getLong(1, &integer, &isNull), dbx::kEof);
  // A getter called past the last row is still logged, under the column's name and not its
  // ordinal.
  EXPECT_EQ(TestDriver().calls.back(), "getValue N");
}

TEST_F(TestDriverTest, ScriptedValueAndNextStatusesApply) {
  TestDriver().columns = {{"ISSUE_DATA", dbx::ColumnKind::String}};
  TestDriver().rows = {{"x"}};
  auto cursor = Cursor();
  ASSERT_NE(cursor, nullptr);
  TestDriver().statuses = {{"next", 256}};
  EXPECT_EQ(cursor->next(), 256);
  TestDriver().statuses = {{"getValue", 257}};
  // Only one row is scripted, so this success shows that the failed next() did not use it up.
  // Assigning a new map has also dropped the "next" status.
  ASSERT_EQ(cursor->next(), dbx::kSuccess);
  std::int64_t size = -1;
  bool isNull = false;
  EXPECT_EQ(cursor->getValueSize(1, &size, &isNull), 257);
  EXPECT_EQ(size, -1);
  // Released here so that its entry is in the log; the command and connection are still held,
  // which leaves it the last one.
  cursor.reset();
  const auto& calls = TestDriver().calls;
  // Guards the end() - 4 below, which would be invalid on a shorter log. The calls that made the
  // cursor come before those four and are not compared.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(calls.end() - 4, calls.end()),
              ElementsAre("cursor.next", "cursor.next", "getValue ISSUE_DATA", "cursor.release"));
}

}  // namespace

}  // namespace iv
