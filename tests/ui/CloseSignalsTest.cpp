// SIGTERM, SIGINT and SIGHUP as close requests: each reaches the event loop
// as one request, and the dispositions found before come back afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTest>
#include <cstring>

#include "ui/CloseSignals.h"

namespace iv {

namespace {

struct CloseSignalCase {
  int signal;
  const char* name;
};

void PrintTo(const CloseSignalCase& c, std::ostream* os) { *os << c.name; }

class CloseSignal : public ::testing::TestWithParam<CloseSignalCase> {};

TEST_P(CloseSignal, IsOneCloseRequestOnTheEventLoopAndLeavesTheOldDispositionAfter) {
  const int signal = GetParam().signal;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(signal, nullptr, &before), 0);
  {
    int requests = 0;
    const TCloseSignals closeSignals([&requests] { ++requests; });
    // Twice before the loop runs: read together, one request.
    ASSERT_EQ(::raise(signal), 0);
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_EQ(requests, 0);  // nothing runs in the handler
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 1);
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 2; }));
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(signal, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignal,
                         ::testing::Values(CloseSignalCase{SIGTERM, "SIGTERM"},
                                           CloseSignalCase{SIGINT, "SIGINT"},
                                           CloseSignalCase{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace iv
