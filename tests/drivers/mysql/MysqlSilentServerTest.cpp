// The MariaDB/MySQL driver when the server stays connected and sends
// nothing: the client library's read timeout ends the statement, which is
// not tried again (it would wait as long once more), with a text that says
// why; the next press logs in again.

#include <string>

#include "MysqlFixture.h"
#include "support/StalledProxy.h"

namespace mysqltest {
namespace {

class MysqlSilentServerTest : public MysqlFixture {
 protected:
  // The first row's first value of `sql` as text; a failure gives the
  // failing object's text.
  std::string Press(const std::string& sql) {
    dbx::ISQLCommand& command = Command();
    dbx::ISQLCursor* raw = nullptr;
    if (command.executeImmediate(sql.c_str(), &raw) != dbx::kSuccess) return ErrorText(command);
    dbx::Owned<dbx::ISQLCursor> cursor(raw);
    if (cursor->next() != dbx::kSuccess) return ErrorText(*cursor);
    const char* data = nullptr;
    std::int64_t size = 0;
    bool isNull = false;
    if (cursor->getBytesView(1, &data, &size, &isNull) != dbx::kSuccess) return ErrorText(*cursor);
    const std::string text(data, static_cast<std::size_t>(size));
    while (cursor->next() == dbx::kSuccess) {
    }
    return text;
  }
};

constexpr const char* kQuery = "select ISSUE_DATA from zorud21 order by id";
constexpr const char* kFirstRow = "first row from MariaDB";

// A peer in between that stays connected and passes nothing on: the
// statement ends once nothing has come for a minute (a minute of the test's
// time: the bound is the one a user gets).
TEST_F(MysqlSilentServerTest, AStatementEndsWhenTheServerSendsNothingForAMinute) {
  iv::testsupport::StalledProxy proxy(std::stoi(env_["MARIADB_PORT"]));
  ASSERT_NE(proxy.port(), 0);
  ASSERT_EQ(Connect("127.0.0.1:" + std::to_string(proxy.port())), dbx::kSuccess)
      << ErrorText(*connection_);
  iv::testsupport::ExpectSilenceToEndThePress(
      proxy, [&] { return Press(kQuery); }, [&] { connection_->cancel(); }, kFirstRow);
}

}  // namespace
}  // namespace mysqltest
