// The main window built from its stored description, and its two commands
// driven through the buttons, against the test driver.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "Unit1.h"
#include "core/Errors.h"
#include "support/TestDriver.h"
#include "ui/Application.h"
#include "ui/CloseSignals.h"
#include "ui/MessageBox.h"
#include "ui/qt/Widgets.h"

namespace iv {

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed by the time the function returns,
// and the code that runs next can read it. Existing content is replaced, the parent directory must
// already exist, and binary mode keeps each "\n" as one byte.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each test runs against its own configuration directory and a freshly reset test driver. The two
// hooks turn message boxes and error boxes into entries of shown_ and errors_, so that nothing
// waits for a user and a test can compare the texts afterwards.
class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart. The name of a
    // parameterized test contains a slash, which makes a nested path here; create_directories
    // below makes the levels between.
    dir_ = fs::temp_directory_path() /
           ("iv-form1-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left files here, for instance a credentials
    // file that would change which account is used.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config" / "issueview");
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    // The registry text only holds the paths of the two files written next. The connection profile
    // and the driver's settings are in those files.
    WriteFile(dir_ / "config" / "issueview" / "registry.reg",
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\n"
              "\"Connection Registry File\"=\"" +
                  (dir_ / "conn.ini").string() +
                  "\"\n"
                  "\"Driver Registry File\"=\"" +
                  (dir_ / "drv.ini").string() + "\"\n");
    // The values differ on purpose from the stored profile, for example RowsetSize 7 against 20
    // and db1 against DAZ0, so a logged call shows which of the two sources was used.
    // DriverName=Test leads to the [Test] section of the driver file.
    WriteFile(dir_ / "conn.ini",
              "[OracleConnection]\nDriverName=Test\nDatabase=db1\nUser_Name=u1\nPassword=PW\n"
              "RowsetSize=7\n");
    WriteFile(dir_ / "drv.ini", std::string("[Test]\nLibraryName=") + TestDriverPath() +
                                    "\nGetDriverFunc=getSQLDriverTEST\nVendorLib=libvendor.so\n");
    // The driver's state is shared through TestDriver() and would otherwise carry over calls, rows
    // or a blocking call from an earlier test. The reset comes before the form is made, so calls
    // logged during construction remain visible.
    TestDriver().Reset();
    // The view does not own its characters, so the text is copied into a string that outlives the
    // call.
    SetShowMessageHookForTesting([this](std::string_view text) { shown_.emplace_back(text); });
    Application->SetErrorDisplayForTesting(
        [this](const Exception& e) { errors_.push_back(e.Message()); });
    // The form comes last, when files, driver and hooks are in place. It has no owner component,
    // so form_ alone decides when it is destroyed.
    form_.reset(new TForm1(nullptr));
  }

  void TearDown() override {
    // The form goes first, while the hooks can still take an error reported during its
    // destruction. The hooks hold this fixture's address and must be cleared before the fixture
    // ends.
    form_.reset();
    SetShowMessageHookForTesting({});
    Application->SetErrorDisplayForTesting({});
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir_);
  }

  // Runs `action` once the scripted blocking call waits; the timer that
  // looks runs while the window waits for the call.
  static void OnceWaiting(std::function<void()> action) {
    // The action cannot simply follow the click, because Click() does not return while the
    // driver's call waits. A timer set up beforehand gets its turn from the event loop that runs
    // during that wait.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
      if (!TestDriverWaiting()) return;
      // Stopped before the action runs, since the action may process events itself and a further
      // timeout would start it again. The timer is inside its own signal here, so it is deleted
      // later and not at once.
      timer->stop();
      timer->deleteLater();
      action();
    });
    timer->start(10);
  }

  // Compares whole log lines, so arguments must match too, and says nothing about position or
  // order.
  static bool Logged(const std::string& line) {
    const auto& calls = TestDriver().calls;
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }
  // Only equal lines count: "execute" does not include lines such as "executeImmediate select
  // ...".
  static long CountOf(const std::string& line) {
    const auto& calls = TestDriver().calls;
    return std::count(calls.begin(), calls.end(), line);
  }

  // The second column of the first row carries the value. The ID column and the second row are
  // there so that reading the wrong column or row gives a different text.
  void ResultWithValue(const std::string& value) {
    TestDriver().columns = {{"ID", dbx::ColumnKind::Int32},
                            {"Issue_Data", dbx::ColumnKind::String}};
    TestDriver().rows = {{"1", value}, {"2", "second row"}};
  }

  fs::path dir_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> shown_;
  std::vector<std::string> errors_;
};

TEST_F(Form1Test, StoredDescriptionMakesTheFiveComponentsWithTheirSettings) {
  ASSERT_EQ(form_->ComponentCount(), 5);
  // The order matters as well as the names: Components(i) is compared with entry i.
  const char* order[] = {"Button1", "Button2", "SQLConnection1", "SQLDataSet1", "SQLQuery1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form_->Components(i)->Name(), order[i]);
  // The form's members must point to the very components that the lookup by name finds, not merely
  // to ones with equal names.
  EXPECT_EQ(form_->Button1, form_->FindComponent("Button1"));
  EXPECT_EQ(form_->Button2, form_->FindComponent("Button2"));
  EXPECT_EQ(form_->SQLQuery1, form_->FindComponent("SQLQuery1"));

  EXPECT_EQ(form_->Name(), "Form1");
  EXPECT_EQ(form_->Caption(), "Form1");
  EXPECT_EQ(form_->Button1->Caption(), "Button1");
  EXPECT_EQ(form_->Button2->Caption(), "Button2");

  TSQLConnection& c = *form_->SQLConnection1;
  EXPECT_EQ(c.ConnectionName(), "OracleConnection");
  EXPECT_EQ(c.DriverName(), "Oracle");
  EXPECT_EQ(c.GetDriverFunc(), "getSQLDriverORACLE");
  EXPECT_FALSE(c.KeepConnection());
  EXPECT_EQ(c.LibraryName(), "oradrv.dll");
  EXPECT_FALSE(c.LoginPrompt());
  EXPECT_EQ(c.VendorLib(), "oci.dll");
  // The list is compared line by line, so order and entries with an empty value, such as
  // "User_Name=", must survive loading.
  EXPECT_EQ(c.Params().Lines(),
            (std::vector<std::string>{"DriverName=Oracle", "Database=DAZ0",
                                      "User_Name=", "Password=", "RowsetSize=20", "BlobSize=-1",
                                      "ErrorResourceFile=", "LocaleCode=0000",
                                      "Oracle TransIsolation=ReadCommited"}));
  EXPECT_FALSE(c.LoadParamsOnConnect());
  EXPECT_FALSE(c.Connected());

  EXPECT_EQ(form_->SQLDataSet1->SQLConnection(), &c);
  EXPECT_EQ(form_->SQLQuery1->SQLConnection(), &c);
  // The clients are SQLDataSet1 and SQLQuery1, the two components checked just above.
  EXPECT_EQ(c.ClientCount(), 2u);
  EXPECT_FALSE(form_->SQLDataSet1->ParamCheck());
  EXPECT_TRUE(form_->SQLQuery1->NoMetadata());
  EXPECT_EQ(form_->SQLDataSet1->MaxBlobSize(), -1);
  EXPECT_TRUE(TestDriver().calls.empty()) << "nothing connects at start";
}

TEST_F(Form1Test, Button1ConnectsThroughTheConfigurationFilesAndASecondPressDoesNothing) {
  form_->Button1->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  TSQLConnection& c = *form_->SQLConnection1;
  EXPECT_TRUE(c.Connected());
  // This was false after loading, so the press itself switched it on. That is why the library and
  // the account below come from the files and not from the stored profile.
  EXPECT_TRUE(c.LoadParamsOnConnect());
  EXPECT_EQ(c.LibraryName(), TestDriverPath());
  EXPECT_TRUE(Logged("entry vendor=libvendor.so errorResourceFile="));
  EXPECT_TRUE(Logged("connect database=db1 user=u1 password=PW"));

  // The second press reads no file: with both files gone nothing changes.
  fs::remove(dir_ / "conn.ini");
  fs::remove(dir_ / "drv.ini");
  // Without this the first press's calls would still be in the log, and the empty check below
  // could not speak for the second press alone.
  TestDriver().calls.clear();
  form_->Button1->Click();
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(c.Connected());
  EXPECT_TRUE(TestDriver().calls.empty());
}

// The stored library oradrv.dll cannot be loaded here. Two equal errors from two presses show that
// the failed attempt leaves no state behind that would make the next press skip connecting or fail
// differently.
TEST_F(Form1Test, Button2BeforeButton1UsesTheStoredProfileAndTriesAgainNextTime) {
  form_->Button2->Click();
  form_->Button2->Click();
  EXPECT_EQ(errors_,
            (std::vector<std::string>{"Unable to Load oradrv.dll", "Unable to Load oradrv.dll"}));
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(form_->SQLConnection1->LoadParamsOnConnect());
}

TEST_F(Form1Test, StoredProfileTakesItsAccountFromThePrivateCredentialsFile) {
  const fs::path credentials = dir_ / "config" / "issueview" / "credentials";
  WriteFile(credentials, "User_Name=scott\nPassword=TIGR\n");
  // The mode is part of the case: the same content with mode 0644 is refused in the next test.
  ASSERT_EQ(::chmod(credentials.c_str(), 0600), 0);
  // Point the stored profile at the test driver; everything else stays stored.
  form_->SQLConnection1->SetLibraryName(TestDriverPath());
  form_->SQLConnection1->SetGetDriverFunc("getSQLDriverTEST");
  ResultWithValue("stored");

  form_->Button2->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // The vendor library and DAZ0 are still the stored values, while user and password, which are
  // empty in the stored profile, come from the credentials file.
  EXPECT_TRUE(Logged("entry vendor=oci.dll errorResourceFile="));
  EXPECT_TRUE(Logged("connect database=DAZ0 user=scott password=TIGR"));
  EXPECT_EQ(shown_, std::vector<std::string>{"stored"});
}

TEST_F(Form1Test, CredentialsFileOthersCanReadIsRefusedAndNothingConnects) {
  const fs::path credentials = dir_ / "config" / "issueview" / "credentials";
  WriteFile(credentials, "User_Name=scott\nPassword=TIGR\n");
  // 0644 lets group and others read the file, and this is the only difference from the accepted
  // credentials file above.
  ASSERT_EQ(::chmod(credentials.c_str(), 0644), 0);
  form_->SQLConnection1->SetLibraryName(TestDriverPath());
  form_->SQLConnection1->SetGetDriverFunc("getSQLDriverTEST");

  form_->Button2->Click();
  ASSERT_EQ(errors_.size(), 1u);
  // Only the file's path is required in the message, so its wording can change without breaking
  // the test.
  EXPECT_NE(errors_[0].find(credentials.string()), std::string::npos) << errors_[0];
  EXPECT_TRUE(TestDriver().calls.empty());
}

TEST_F(Form1Test, Button2ShowsTheFirstRowsValueOnceAndThenRefusesWithoutTouchingTheDatabase) {
  ResultWithValue("the issue");
  form_->Button1->Click();
  form_->Button2->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(shown_, std::vector<std::string>{"the issue"});
  // The statement may reach the driver by either call, so the counts are added: one press must
  // send it twice in total, whichever way is taken.
  EXPECT_EQ(
      CountOf("prepare select * from zorud21") + CountOf("executeImmediate select * from zorud21"),
      2);
  EXPECT_EQ(CountOf("command.setOption RowsetSize=7"), 2);
  // The result has two rows, but one step of the cursor is enough to show the first.
  EXPECT_EQ(CountOf("cursor.next"), 1);
  EXPECT_GT(CountOf("getValue Issue_Data"), 0);
  EXPECT_EQ(CountOf("getValue ID"), 0);

  // The data set is still open from the first press. Each further press must fail on that state
  // before any driver call, so the log stays empty and shown_ keeps its single entry.
  TestDriver().calls.clear();
  form_->Button2->Click();
  form_->Button2->Click();
  const std::string refused = "SQLDataSet1: Cannot perform this operation on an open dataset";
  EXPECT_EQ(errors_, (std::vector<std::string>{refused, refused}));
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(TestDriver().calls.empty());
}

TEST_F(Form1Test, ClosingTheWindowWithAnOpenDataSetDisconnectsBeforeTheEnd) {
  ResultWithValue("x");
  form_->Button1->Click();
  form_->Button2->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  TestDriver().calls.clear();
  // Destroys the form while its data set is open, and both calls must come from that destruction.
  // TearDown then finds form_ empty and its reset does nothing.
  form_.reset();
  EXPECT_TRUE(Logged("disconnect"));
  EXPECT_TRUE(Logged("connection.release"));
}

// A server that stops answering in the middle of Button2's statement: the
// test driver's execute waits until the connection's cancel() comes. What the
// timer does runs once the window answers again, inside the wait.
TEST_F(Form1Test, EscapeDuringAWaitingCallCancelsItShowsTheCancelsTextAndNothingElseRuns) {
  ResultWithValue("the issue");
  form_->Button1->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  TestDriver().calls.clear();
  // Set only after Button1 has connected, so the wait falls in Button2's statement.
  TestDriver().blockingCall = "execute";
  bool busyCursor = false;
  // Capturing locals by reference works because the action runs inside the Click() below, before
  // this scope ends.
  OnceWaiting([&] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The cursor is recorded during the wait, since it must be gone again once Click() returns.
    busyCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    // A second press, by mouse, by keyboard and as an assistive tool presses.
    QTest::mouseClick(&PushButtonOf(*form_->Button2), Qt::LeftButton);
    QTest::keyClick(&PushButtonOf(*form_->Button2), Qt::Key_Space);
    QTest::keyClick(&PushButtonOf(*form_->Button1), Qt::Key_Return);
    form_->Button2->Click();
    // Escape must come last: it cancels the call, and presses sent after it would no longer test
    // the waiting state.
    QTest::keyClick(&FormWidget(*form_), Qt::Key_Escape);
  });
  form_->Button2->Click();
  EXPECT_TRUE(busyCursor) << "no busy cursor while the call waited";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(errors_, std::vector<std::string>{"canceling statement due to user request"});
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(CountOf("cancel"), 1);
  // Covers both ways of running the statement, so four extra presses must not add a second run by
  // either.
  EXPECT_EQ(CountOf("execute") + CountOf("executeImmediate select * from zorud21"), 1)
      << "a second press ran during the call";
  EXPECT_EQ(CountOf("getSQLCommand"), 1) << "a second press reached the data set";

  // Once the call has ended the window takes its commands again.
  TestDriver().blockingCall.clear();
  // Drops the cancel's text, so that an error below can only come from the new press.
  errors_.clear();
  form_->Button2->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(shown_, std::vector<std::string>{"the issue"});
}

// Closing the window during such a call ends the tool; each case runs in a
// process of its own, since the tool ends there. The call ends at the cancel:
// no box, and the application is told to end (exit status 3 says so). The
// close request is the window's own, or SIGTERM, which the loop that waits
// for the call reads and takes as the same request.
struct CloseRequestCase {
  // Also used as the suffix of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  bool bySignal;
};
void PrintTo(const CloseRequestCase& c, std::ostream* os) { *os << c.name; }

class Form1CloseRequest : public Form1Test,
                          public ::testing::WithParamInterface<CloseRequestCase> {};

TEST_P(Form1CloseRequest, DuringAWaitingCallCancelsItAndEndsTheToolWithoutABox) {
  // In this style the child process starts the test program anew and runs this test from its
  // beginning, SetUp included, instead of continuing from a fork of a process that may already
  // have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool bySignal = GetParam().bySignal;
  // Status 3 is returned only if every condition holds at once; a plain 0 or 1 would not tell this
  // apart from an ordinary end. The empty pattern accepts whatever the child writes to stderr.
  EXPECT_EXIT(
      {
        const TCloseSignals closeSignals([&] { FormWidget(*form_).close(); });
        ResultWithValue("the issue");
        form_->Button1->Click();
        TestDriver().blockingCall = "execute";
        OnceWaiting([&] {
          if (bySignal)
            ::raise(SIGTERM);
          else
            FormWidget(*form_).close();
        });
        form_->Button2->Click();
        QCoreApplication::processEvents();
        const bool ended = errors_.empty() && shown_.empty() && CountOf("cancel") == 1 &&
                           Application->Terminated() && FormWidget(*form_).isVisible() == false;
        std::exit(ended ? 3 : 1);
      },
      ::testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(By, Form1CloseRequest,
                         ::testing::Values(CloseRequestCase{"TheWindow", false},
                                           CloseRequestCase{"Sigterm", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A call that the cancel does not end: the tool ends with status 0 a few
// seconds after the close, though the call never returns.
TEST_F(Form1Test, ClosingTheWindowDuringACallThatTheCancelDoesNotEndEndsTheToolWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Status 0 must come from the tool itself during the wait. If Click() returned after all, the
  // explicit exit with 1 would make the test fail.
  EXPECT_EXIT(
      {
        ResultWithValue("the issue");
        form_->Button1->Click();
        TestDriver().blockingCall = "execute";
        TestDriver().cancelEnds = false;
        OnceWaiting([&] { FormWidget(*form_).close(); });
        form_->Button2->Click();
        std::exit(1);  // never reached: the call never ends
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace iv
