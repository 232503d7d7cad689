// The driver base's cancel of a call under way (dbxcommon::CallCanceller),
// without an engine: the engine's request is a function of the test's own,
// and the session's socket is one end of a local socket pair whose other end
// shows whether the canceller shut it down.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "dbxcommon/CallCanceller.h"
#include "dbxcommon/SocketOptions.h"
#include "support/WaitUntil.h"

namespace dbxcommon {
namespace {

using Clock = std::chrono::steady_clock;
using iv::testsupport::WaitUntil;

// What the engine's request saw, shared with the threads it runs on (which
// may outlive the test).
struct Requests {
  std::mutex mutex;
  int sent = 0;
  std::vector<std::thread::id> threads;
  // What each request does once it is counted (the server ending the call).
  std::function<void()> then;
  std::atomic<bool> finished{false};

  int Sent() {
    const std::lock_guard<std::mutex> lock(mutex);
    return sent;
  }
};

CallCanceller::Request RequestOf(const std::shared_ptr<Requests>& requests) {
  return [requests] {
    {
      const std::lock_guard<std::mutex> lock(requests->mutex);
      ++requests->sent;
      requests->threads.push_back(std::this_thread::get_id());
    }
    if (requests->then) requests->then();
    requests->finished = true;
  };
}

class CallCancellerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
  void TearDown() override {
    close(ends_[0]);
    close(ends_[1]);
  }

  Socket SessionSocket() const { return ends_[0]; }
  // Whether the session's end was shut down: its peer then reads the end.
  bool PeerSeesTheEnd() const {
    char byte;
    return recv(ends_[1], &byte, 1, MSG_DONTWAIT) == 0;
  }

  const int session_ = 0;
  std::shared_ptr<Requests> requests_ = std::make_shared<Requests>();
  int ends_[2] = {-1, -1};
};

TEST_F(CallCancellerTest, TheRequestRunsOnAThreadOfItsOwnAndIsSentOnceWhenItEndsTheCall) {
  CallCanceller canceller(/*waitForRequest=*/false);
  canceller.Arm(&session_, SessionSocket(), RequestOf(requests_));
  std::optional<CallCanceller::Call> call(std::in_place, canceller);
  requests_->then = [&call] { call.reset(); };

  std::thread::id cancelling;
  auto cancel = std::async(std::launch::async, [&] {
    cancelling = std::this_thread::get_id();
    return canceller.Cancel();
  });
  EXPECT_EQ(cancel.get(), dbx::kSuccess);

  ASSERT_TRUE(WaitUntil([&] { return requests_->finished.load(); }));
  const std::lock_guard<std::mutex> lock(requests_->mutex);
  EXPECT_EQ(requests_->sent, 1);
  ASSERT_EQ(requests_->threads.size(), 1u);
  EXPECT_NE(requests_->threads[0], std::this_thread::get_id());
  EXPECT_NE(requests_->threads[0], cancelling);
  EXPECT_FALSE(canceller.ClosedByCancel());
  EXPECT_FALSE(canceller.ShutDownSinceArmed());
  EXPECT_FALSE(PeerSeesTheEnd());
}

TEST_F(CallCancellerTest, ACallThatGoesOnIsCutOffBySocketShutdownAfterTheBreakTime) {
  CallCanceller canceller(/*waitForRequest=*/false);
  canceller.Arm(&session_, SessionSocket(), RequestOf(requests_));
  std::optional<CallCanceller::Call> call(std::in_place, canceller);

  const Clock::time_point start = Clock::now();
  auto cancel = std::async(std::launch::async, [&] { return canceller.Cancel(); });
  // The call blocked on the server's answer: its read ends when the socket is
  // shut down (a watchdog of a minute).
  ASSERT_EQ(WaitReadable(ends_[1], 60000), 1);
  const Clock::duration cutOffAfter = Clock::now() - start;
  EXPECT_TRUE(PeerSeesTheEnd());
  EXPECT_GE(cutOffAfter, CallCanceller::kBreakAfter);
  EXPECT_EQ(cancel.get(), dbx::kSuccess);

  // Sent twice before the socket was shut down.
  EXPECT_TRUE(WaitUntil([&] { return requests_->Sent() == 2; }));
  call.reset();
  EXPECT_TRUE(canceller.ClosedByCancel());
  EXPECT_TRUE(canceller.ShutDownSinceArmed());

  // The next call starts afresh; the shut-down socket stays known until the
  // session is armed again.
  call.emplace(canceller);
  EXPECT_FALSE(canceller.ClosedByCancel());
  EXPECT_TRUE(canceller.ShutDownSinceArmed());
  call.reset();
  canceller.Arm(&session_, SessionSocket(), RequestOf(requests_));
  EXPECT_FALSE(canceller.ShutDownSinceArmed());
}

TEST_F(CallCancellerTest, NothingIsSentWhenNoCallIsUnderWayOrTheSessionIsDisarmed) {
  struct Case {
    const char* what;
    std::function<void(CallCanceller&, std::optional<CallCanceller::Call>&)> before;
  };
  const int other = 0;
  const Case cases[] = {
      {"no call yet", [](CallCanceller&, std::optional<CallCanceller::Call>&) {}},
      {"the call ended",
       [](CallCanceller& canceller, std::optional<CallCanceller::Call>&) {
         const CallCanceller::Call ended(canceller);
       }},
      {"a call under way on a disarmed session",
       [this](CallCanceller& canceller, std::optional<CallCanceller::Call>& call) {
         canceller.Disarm(&session_);
         call.emplace(canceller);
       }},
      {"a call under way on a session that cannot be cancelled",
       [this](CallCanceller& canceller, std::optional<CallCanceller::Call>& call) {
         canceller.Arm(&session_, SessionSocket(), nullptr);
         call.emplace(canceller);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallCanceller canceller(/*waitForRequest=*/false);
    canceller.Arm(&session_, SessionSocket(), RequestOf(requests_));
    std::optional<CallCanceller::Call> call;
    c.before(canceller, call);
    EXPECT_EQ(canceller.Cancel(), dbx::kSuccess);
    EXPECT_EQ(requests_->Sent(), 0);
    EXPECT_FALSE(canceller.ClosedByCancel());
    EXPECT_FALSE(PeerSeesTheEnd());
  }
  // The disarm of another session leaves this one's request armed.
  CallCanceller canceller(/*waitForRequest=*/false);
  canceller.Arm(&session_, SessionSocket(), RequestOf(requests_));
  canceller.Disarm(&other);
  std::optional<CallCanceller::Call> call(std::in_place, canceller);
  requests_->then = [&call] { call.reset(); };
  EXPECT_EQ(canceller.Cancel(), dbx::kSuccess);
  EXPECT_TRUE(WaitUntil([&] { return requests_->finished.load(); }));
  EXPECT_EQ(requests_->Sent(), 1);
}

TEST_F(CallCancellerTest, AWaitingCancelReturnsOnlyOnceItsRequestHasFinished) {
  // The request ends the call, then takes a while to return: a cancel that
  // waits for it may not return before, or the request could reach the
  // session's next statement.
  CallCanceller canceller(/*waitForRequest=*/true);
  canceller.Arm(&session_, SessionSocket(), RequestOf(requests_));
  std::optional<CallCanceller::Call> call(std::in_place, canceller);
  requests_->then = [&call] {
    call.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  EXPECT_EQ(canceller.Cancel(), dbx::kSuccess);
  EXPECT_TRUE(requests_->finished);
  EXPECT_EQ(requests_->Sent(), 1);
  EXPECT_FALSE(canceller.ClosedByCancel());
}

}  // namespace
}  // namespace dbxcommon
