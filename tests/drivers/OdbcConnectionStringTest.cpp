// The grammar of an ODBC connection string: the login put into it, values
// in braces, and braces that do not balance named.

#include <gtest/gtest.h>

#include <initializer_list>

#include "OdbcConnectionString.h"

namespace odbcdrv {
namespace {

// A connection string and a login, and the string that WithLogin makes of
// them.
struct LoginCase {
  const char* connection;
  const char* user;
  const char* password;
  const char* result;
};

void ExpectLogins(std::initializer_list<LoginCase> cases) {
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.connection);
    EXPECT_EQ(WithLogin(c.connection, c.user, c.password), c.result);
  }
}

TEST(OdbcLoginTest, LoginIsAddedBraceQuoted) {
  ExpectLogins({
      {"DSN=x", "scott", "TIGR", "DSN=x;UID=scott;PWD=TIGR"},
      {"DSN=x;", "scott", "", "DSN=x;UID=scott"},
      {"DSN=x", "", "", "DSN=x"},
      {"DSN=x", "", "p=q", "DSN=x;PWD=p=q"},
      {"DSN=x", "a b", " p", "DSN=x;UID=a b;PWD={ p}"},
      {"DSN=x", "u", "p ", "DSN=x;UID=u;PWD={p }"},
      {"DRIVER={Oracle 21};DBQ=db:1521/X", "a;b", "x}=;{y",
       "DRIVER={Oracle 21};DBQ=db:1521/X;UID={a;b};PWD={x}}=;{y}"},
  });
  EXPECT_EQ(BraceQuoted("}}"), "{}}}}}");
  EXPECT_EQ(AttributeValue("{x"), "{{x}");
  EXPECT_EQ(AttributeValue(""), "");
  EXPECT_TRUE(IsConnectionString("DSN=x"));
  EXPECT_TRUE(IsConnectionString("DRIVER={x};SERVER=y"));
  EXPECT_FALSE(IsConnectionString("OracleDSN"));
  EXPECT_FALSE(IsConnectionString("my data source"));
}

// The login rule of the PostgreSQL driver: User_Name and Password, when not
// empty, win over the connection string's own login, whatever the names it
// goes by there; an empty one leaves the string's. No name is given twice,
// so no driver's choice between a first and a last one counts.
TEST(OdbcLoginTest, AGivenLoginTakesThePlaceOfTheStringsOwn) {
  ExpectLogins({
      {"DSN=x;UID=simple;PWD=Simple123", "scott", "wrongpw", "DSN=x;UID=scott;PWD=wrongpw"},
      {"DSN=x;UID=simple;PWD=Simple123", "", "", "DSN=x;UID=simple;PWD=Simple123"},
      {"DSN=x;UID=simple;PWD=Simple123", "scott", "", "DSN=x;PWD=Simple123;UID=scott"},
      {"DSN=x;UID=simple;PWD=Simple123", "", "TIGR", "DSN=x;UID=simple;PWD=TIGR"},
      {"uid=a;Driver={x};pwd={p;q};Port=1", "u", "p", "Driver={x};Port=1;UID=u;PWD=p"},
      {"DSN=x; User = a;UserName=b;Password=c;PASSWORD=d", "u", "p", "DSN=x;UID=u;PWD=p"},
      // Not a login: names that only begin like one, and values that hold one.
      {"DSN=x;UIDX=a;PWDS=b;Server={UID=c}", "u", "p",
       "DSN=x;UIDX=a;PWDS=b;Server={UID=c};UID=u;PWD=p"},
      {";;DSN=x;;", "u", "", "DSN=x;UID=u"},
  });
}

TEST(OdbcLoginTest, APasswordInTheStringIsSeen) {
  EXPECT_TRUE(HoldsPassword("DSN=x;PWD=a"));
  EXPECT_TRUE(HoldsPassword("DSN=x;password={a;b}"));
  EXPECT_FALSE(HoldsPassword("DSN=x;PWD="));
  EXPECT_FALSE(HoldsPassword("DSN=x;UID=a;Server={PWD=b}"));
  EXPECT_FALSE(HoldsPassword("DSN=x"));
}

// A "{" that nothing closes would take the rest of the string, the login
// added after it included, into one value, which a driver manager then shows
// whole in its error; such a string is never sent.
TEST(OdbcConnectionStringTest, BracesThatDoNotBalanceAreNamed) {
  struct Case {
    const char* connection;
    const char* fault;  // "" when the braces balance
  };
  const Case cases[] = {
      {"DRIVER={PgU;Servername=db1;Database=issues",
       "The ODBC connection string is not sent: the \"{\" at character 8 that opens the value of "
       "\"DRIVER\" is never closed by a \"}\""},
      {"DSN=x;PWD={a}}",
       "The ODBC connection string is not sent: the \"{\" at character 11 that opens the value of "
       "\"PWD\" is never closed by a \"}\""},
      {"Server=ä;Driver={x",
       "The ODBC connection string is not sent: the \"{\" at character 17 that opens the value of "
       "\"Driver\" is never closed by a \"}\""},
      {"DRIVER={Pg}U;Database=issues",
       "The ODBC connection string is not sent: text follows the \"}\" at character 11 that "
       "closes the value of \"DRIVER\" (a \"}\" inside braces is written \"}}\")"},
      {"DRIVER={PostgreSQL Unicode};Servername=db1;Database=issues", ""},
      {"DRIVER={a}}b;c} ;PWD={x}}}", ""},
      {"DSN=x;PWD={}", ""},
      {"DSN=x;Server=a{b};Port=}1", ""},  // braces inside a plain value are its text
      {"DSN=x;", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    EXPECT_EQ(ConnectionStringFault(c.connection), c.fault);
  }
}

}  // namespace
}  // namespace odbcdrv
