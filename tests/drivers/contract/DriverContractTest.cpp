// The driver contract run through every path of one engine's context (the
// program's IV_CONTRACT_ENGINE): each row of the table read by the
// program's own field objects in each locale, then the contract's answers
// for a column out of range, no current row, an empty result, a stale
// cursor, a result released unread, and NULL for every getter. The tests
// ask the context and never name an engine.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Fields.h"
#include "dbx/DbxDriver.h"
#include "dbx/DbxPtr.h"
#include "drivers/contract/DriverContract.h"
#include "drivers/contract/EngineContext.h"
#include "drivers/odbc/OdbcFixture.h"
#include "platform/Locale.h"
#include "support/DriverLibrary.h"

namespace iv::contract {
namespace {

using drivertest::ErrorText;

// The context this program runs.
const EngineContext& Engine() {
  const EngineContext* context = ContextNamed(IV_CONTRACT_ENGINE);
  if (context == nullptr) throw std::logic_error("no context named " IV_CONTRACT_ENGINE);
  return *context;
}

// The program's locale `name`, as it is set at start: the C library's for
// the drivers, the regional settings for the program's texts.
void UseLocale(const char* name) {
  setenv("LC_ALL", name, 1);
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << name << " is not installed";
  SetCurrentFormatSettings(ReadRegionalSettings());
}

// The cursor as the data set hands it to its fields; a failed call raises
// the driver's text as the program's status check does.
class RowOf final : public TFieldRowSource {
 public:
  explicit RowOf(dbx::ISQLCursor& cursor) : cursor_(cursor) {}
  dbx::ISQLCursor* CurrentRow() override { return &cursor_; }
  int MaxBlobSize() const override { return -1; }
  void CheckCursorStatus(dbx::Status status) override {
    if (status == dbx::kSuccess) return;
    throw std::runtime_error(status >= dbx::kDriverError ? ErrorText(cursor_)
                                                         : "status " + std::to_string(status));
  }
  void RunRead(const std::function<void()>& read) override { read(); }

 private:
  dbx::ISQLCursor& cursor_;
};

// A path of the engine, by its place among the context's paths.
class DriverContractTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(odbctest::OdbcFolder().empty());
    ExpectTheTableNamesOnlyContexts();
    std::vector<StoredRow> values;
    for (std::size_t i = 0; i < Table().size(); ++i) {
      if (const Stored* stored = Table()[i].On(Engine().Name())) values.push_back({i, *stored});
    }
    Engine().Store(values);
  }

  // Every engine and path a row names has a context linked into this
  // program: a name mistyped would leave its column or its outcome unread.
  static void ExpectTheTableNamesOnlyContexts() {
    std::set<std::string> paths;
    for (const EngineContext* context : Contexts()) {
      for (const Path& path : context->Paths()) paths.insert(path.name);
    }
    for (const Row& row : Table()) {
      for (const auto& [engine, stored] : row.stored) {
        EXPECT_NE(ContextNamed(engine), nullptr) << row.name << ": no engine " << engine;
      }
      for (const auto& [path, outcome] : row.otherwise) {
        EXPECT_EQ(paths.count(path), 1u) << row.name << ": no path " << path;
      }
    }
  }

  static void TearDownTestSuite() { UseLocale("C"); }

  void SetUp() override {
    if (const std::string missing = Engine().Missing(); !missing.empty()) {
      GTEST_FAIL() << missing;
    }
    const dbx::GetDriverFunc open = drivertest::DriverEntry(path_.library, path_.entry);
    ASSERT_NE(open, nullptr) << dlerror();
    dbx::ISQLDriver* driver = nullptr;
    ASSERT_EQ(open(path_.vendorLib, "", &driver), dbx::kSuccess);
    driver_.reset(driver);
    dbx::ISQLConnection* connection = nullptr;
    ASSERT_EQ(driver->getSQLConnection(&connection), dbx::kSuccess);
    connection_.reset(connection);
    login_ = path_.login();
    if (!login_.hostName.empty()) {
      connection->setStringOption(dbx::ConnectionOption::HostName, login_.hostName.c_str());
    }
    ASSERT_EQ(
        connection->connect(login_.database.c_str(), login_.user.c_str(), login_.password.c_str()),
        dbx::kSuccess)
        << ErrorText(*connection);
  }

  void TearDown() override {
    if (connection_) connection_->disconnect();
    connection_.reset();
    driver_.reset();
  }

  dbx::Owned<dbx::ISQLCommand> NewCommand() {
    dbx::ISQLCommand* command = nullptr;
    EXPECT_EQ(connection_->getSQLCommand(&command), dbx::kSuccess) << ErrorText(*connection_);
    if (command != nullptr) command->setOption(dbx::CommandOption::RowsetSize, 20);
    return dbx::Owned<dbx::ISQLCommand>(command);
  }

  // Runs `sql` on `command`: its cursor, null (with a failure) when it gives
  // none.
  static dbx::Owned<dbx::ISQLCursor> Run(dbx::ISQLCommand& command, const std::string& sql) {
    dbx::ISQLCursor* cursor = nullptr;
    EXPECT_EQ(command.prepare(sql.c_str()), dbx::kSuccess) << ErrorText(command);
    EXPECT_EQ(command.execute(&cursor), dbx::kSuccess) << ErrorText(command) << " in: " << sql;
    EXPECT_NE(cursor, nullptr) << sql;
    return dbx::Owned<dbx::ISQLCursor>(cursor);
  }

  const Path path_ = Engine().Paths().at(GetParam());
  dbx::Owned<dbx::ISQLDriver> driver_;
  dbx::Owned<dbx::ISQLConnection> connection_;
  Login login_;  // this path's
};

// Every row this path's engine can store: the kind reported, and the
// program's text in every locale.
TEST_P(DriverContractTest, EveryStoredValueGivesTheTableText) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  for (std::size_t locale = 0; locale < kLocales.size(); ++locale) {
    UseLocale(kLocales[locale]);
    for (std::size_t index = 0; index < Table().size(); ++index) {
      const Row& row = Table()[index];
      const Stored* stored = row.On(Engine().Name());
      if (stored == nullptr) continue;
      SCOPED_TRACE(std::string(row.name) + " in " + kLocales[locale]);
      const Outcome expected = row.For(path_.name);
      dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, Engine().Read({index, *stored}));
      ASSERT_NE(cursor, nullptr);
      ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
      dbx::ColumnKind kind{};
      std::int32_t precision = 0, scale = 0;
      ASSERT_EQ(cursor->getColumnKind(1, &kind), dbx::kSuccess);
      ASSERT_EQ(cursor->getColumnPrecision(1, &precision), dbx::kSuccess);
      ASSERT_EQ(cursor->getColumnScale(1, &scale), dbx::kSuccess);
      EXPECT_EQ(static_cast<int>(kind), static_cast<int>(expected.kind)) << "the reported kind";
      RowOf source(*cursor);
      const std::unique_ptr<TField> field =
          CreateField(source, 1, "issue_data", kind, precision, scale);
      ASSERT_NE(field, nullptr);
      std::string text;
      try {
        text = field->AsString();
      } catch (const std::exception& e) {
        text = std::string("error: ") + e.what();
      }
      EXPECT_EQ(text, expected.texts[locale]);
    }
  }
  UseLocale("C");
}

TEST_P(DriverContractTest, ColumnOutOfRangeAndNoCurrentRow) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, Engine().ManyRows());
  ASSERT_NE(cursor, nullptr);
  std::int64_t value = 0;
  bool isNull = false;
  const char* name = nullptr;
  dbx::ColumnKind kind{};
  // Before the first row: no current row.
  EXPECT_EQ(cursor->getLong(1, &value, &isNull), dbx::kEof);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  for (const std::int32_t column : {0, 2, -1}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(cursor->getLong(column, &value, &isNull), dbx::kOutOfRange);
    EXPECT_EQ(cursor->getColumnName(column, &name), dbx::kOutOfRange);
    EXPECT_EQ(cursor->getColumnKind(column, &kind), dbx::kOutOfRange);
  }
  ASSERT_EQ(cursor->getLong(1, &value, &isNull), dbx::kSuccess);
  EXPECT_EQ(value, 1);
}

TEST_P(DriverContractTest, AnEmptyResultEndsAtOnceAndHasNoCurrentRow) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, Engine().NoRows());
  ASSERT_NE(cursor, nullptr);
  std::int32_t count = 0;
  ASSERT_EQ(cursor->getColumnCount(&count), dbx::kSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cursor->next(), dbx::kEof);
  std::int64_t value = 0;
  bool isNull = false;
  EXPECT_EQ(cursor->getLong(1, &value, &isNull), dbx::kEof);
  EXPECT_EQ(cursor->next(), dbx::kEof);
}

// A cursor whose result has ended under it answers kInvalidHandle, for
// next() and for every value: its statement run again, or, on a path where
// a statement run again gives a cursor of its own beside the first, its
// transaction rolled back by a failed statement (Path::failsTheTransaction).
TEST_P(DriverContractTest, AStaleCursorAnswersInvalidHandle) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> first = Run(*command, Engine().ManyRows());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->next(), dbx::kSuccess) << ErrorText(*first);
  dbx::Owned<dbx::ISQLCommand> other;
  if (path_.failsTheTransaction != nullptr) {
    other = NewCommand();
    ASSERT_EQ(other->prepare(path_.failsTheTransaction), dbx::kSuccess);
    dbx::ISQLCursor* failed = nullptr;
    EXPECT_GE(other->execute(&failed), dbx::kDriverError);
    EXPECT_EQ(failed, nullptr);
  } else {
    dbx::ISQLCursor* again = nullptr;
    ASSERT_EQ(command->execute(&again), dbx::kSuccess) << ErrorText(*command);
    dbx::Owned<dbx::ISQLCursor> second(again);
    ASSERT_EQ(second->next(), dbx::kSuccess);
  }
  std::int64_t value = 0;
  bool isNull = false;
  EXPECT_EQ(first->getLong(1, &value, &isNull), dbx::kInvalidHandle);
  EXPECT_EQ(first->next(), dbx::kInvalidHandle);
  EXPECT_NE(ErrorText(*first).find("no longer valid"), std::string::npos) << ErrorText(*first);
}

// A result released after one row of thousands leaves the connection ready
// for the next statement at once.
TEST_P(DriverContractTest, AResultReleasedUnreadLeavesTheConnectionReady) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, Engine().ManyRows());
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
    cursor.reset();
  }
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, Engine().OneNull());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
}

TEST_P(DriverContractTest, NullIsNullForEveryGetter) {
  dbx::Owned<dbx::ISQLCommand> command = NewCommand();
  ASSERT_NE(command, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*command, Engine().OneNull());
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
  dbx::ISQLCursor& row = *cursor;
  // Each getter on its own: the value is left as it was, *isNull is set.
  const auto expectNull = [&row](const char* getter, auto call) {
    SCOPED_TRACE(getter);
    bool isNull = false;
    EXPECT_EQ(call(&isNull), dbx::kSuccess) << ErrorText(row);
    EXPECT_TRUE(isNull);
  };
  std::int64_t whole = 7;
  double real = 7;
  const char* numeric = "unset";
  bool flag = true;
  dbx::Date date{7, 7, 7};
  dbx::TimeOfDay time{7, 7, 7, 7};
  dbx::TimeStamp stamp{7, 7, 7, 7, 7, 7, 7};
  std::int64_t size = 0;
  const char* data = nullptr;
  expectNull("getLong", [&](bool* n) { return row.getLong(1, &whole, n); });
  expectNull("getDouble", [&](bool* n) { return row.getDouble(1, &real, n); });
  expectNull("getNumeric", [&](bool* n) { return row.getNumeric(1, &numeric, n); });
  expectNull("getBoolean", [&](bool* n) { return row.getBoolean(1, &flag, n); });
  expectNull("getDate", [&](bool* n) { return row.getDate(1, &date, n); });
  expectNull("getTime", [&](bool* n) { return row.getTime(1, &time, n); });
  expectNull("getTimeStamp", [&](bool* n) { return row.getTimeStamp(1, &stamp, n); });
  expectNull("getValueSize", [&](bool* n) { return row.getValueSize(1, &size, n); });
  expectNull("getBytesView", [&](bool* n) { return row.getBytesView(1, &data, &size, n); });
  EXPECT_EQ(whole, 7);
  EXPECT_EQ(real, 7);
  EXPECT_TRUE(flag);
  EXPECT_EQ(date.year, 7);
}

// The connection's guards: no second login on an open connection, no
// command of a closed one; a closed connection logs in again.
TEST_P(DriverContractTest, AConnectionOpensOnceAndGivesCommandsOnlyWhileOpen) {
  dbx::ISQLConnection& connection = *connection_;
  EXPECT_EQ(
      connection.connect(login_.database.c_str(), login_.user.c_str(), login_.password.c_str()),
      dbx::kDriverError);
  EXPECT_EQ(ErrorText(connection), "The connection is already open");
  ASSERT_EQ(connection.disconnect(), dbx::kSuccess);
  EXPECT_EQ(connection.disconnect(), dbx::kSuccess) << "a closed connection closes again";
  dbx::ISQLCommand* command = nullptr;
  EXPECT_EQ(connection.getSQLCommand(&command), dbx::kDriverError);
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(ErrorText(connection), "The connection is not open");
  ASSERT_EQ(
      connection.connect(login_.database.c_str(), login_.user.c_str(), login_.password.c_str()),
      dbx::kSuccess)
      << ErrorText(connection);
  dbx::Owned<dbx::ISQLCommand> again = NewCommand();
  ASSERT_NE(again, nullptr);
  dbx::Owned<dbx::ISQLCursor> cursor = Run(*again, Engine().OneNull());
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->next(), dbx::kSuccess) << ErrorText(*cursor);
}

// The paths of this program's engine, each named as its context names it.
std::vector<std::size_t> EnginePaths() {
  std::vector<std::size_t> paths(Engine().Paths().size());
  for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = i;
  return paths;
}

INSTANTIATE_TEST_SUITE_P(Paths, DriverContractTest, ::testing::ValuesIn(EnginePaths()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           std::string name = Engine().Paths().at(info.param).name;
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace iv::contract
