// The window's call waiter on Qt's offscreen platform: a quick call runs
// without taking any event; a call that waits lets the window run its timers
// (painting, say), drops input, answers Escape by cancelling, refuses a
// second call and hands back the call's error.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "CallGate.h"
#include "core/BlockingCall.h"
#include "core/Errors.h"
#include "ui/Application.h"
#include "ui/CallWaiter.h"

namespace iv {
namespace {

TEST(CallWaiter, ACallThatEndsAtOnceTakesNoEventAndLeavesThemAllWaiting) {
  bool timerRan = false;
  QTimer::singleShot(0, [&] { timerRan = true; });
  bool ran = false;
  const auto start = std::chrono::steady_clock::now();
  RunBlocking([&] { ran = true; }, [] {});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(ran);
  // Only a call that ended within the quiet wait is quick: a machine too
  // loaded to start the worker thread by then has nothing to say here.
  if (took < TWindowCallWaiter::kQuietWait) {
    EXPECT_FALSE(timerRan) << "an event ran during a quick call";
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan) << "the event was lost";
}

TEST(CallWaiter, AWaitingCallDropsInputAnswersEscapeAndRefusesASecondCall) {
  QPushButton button("b");
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  CallGate gate;
  int cancels = 0;
  bool underWay = false;
  bool busyCursor = false;
  bool secondRefused = false;
  QTimer::singleShot(0, [&] {
    underWay = Application->CallUnderWay();
    const QCursor* cursor = QGuiApplication::overrideCursor();
    busyCursor = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    try {
      RunBlocking([] {}, [] {});
    } catch (const EAbort&) {
      secondRefused = true;
    }
    QTest::keyClick(&button, Qt::Key_Escape);
  });
  EXPECT_THROW(RunBlocking(
                   [&] {
                     gate.WaitOpen();
                     throw EDatabaseError("stopped by its cancel");
                   },
                   [&] {
                     ++cancels;
                     gate.Open();
                   }),
               EDatabaseError);
  EXPECT_TRUE(underWay);
  EXPECT_TRUE(busyCursor);
  EXPECT_TRUE(secondRefused);
  EXPECT_EQ(clicks, 0) << "input reached the window during the call";
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(Application->CallUnderWay());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // Afterwards input goes through again.
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace iv
