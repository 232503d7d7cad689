// Forms and buttons on Qt's offscreen platform: creation through the
// application, geometry, keyboard, errors in handlers, destruction order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <new>
#include <stdexcept>

#include "TestComponents.h"
#include "core/Errors.h"
#include "ui/Application.h"
#include "ui/qt/Widgets.h"

namespace iv {

namespace {

// Returns a form that is shown and active, and that the caller owns. The wait matters for the
// keyboard tests: without an active window QApplication::focusWidget() is null. The check is an
// EXPECT because an ASSERT may only be used in a function that returns void.
std::unique_ptr<TTestForm> ShownMainWindow() {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  form->ShowAtStoredBounds();
  FormWidget(*form).activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&FormWidget(*form)));
  return form;
}

TEST(CreateForm, SetsTheReferenceBeforeConstructionAndMakesTheFirstFormMain) {
  TTestForm* first = nullptr;
  TTestForm* second = nullptr;
  // CreateForm constructs the form itself, so the test passes its wishes through static members
  // that must be set beforehand. The constructor looks at `first` through watchedReference and
  // records what it finds in seenDuringConstruction.
  TTestForm::nextClassName = "TMainWindow";
  TTestForm::watchedReference = &first;
  Application->CreateForm(first);
  // Cleared before the second form is created, so that its construction does not overwrite what
  // was recorded for the first.
  TTestForm::watchedReference = nullptr;
  // The test deletes the form itself although the application is its owner, which lets it watch
  // MainForm() change further down.
  std::unique_ptr<TTestForm> ownFirst(first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TTestForm::seenDuringConstruction, first);
  EXPECT_EQ(first->Owner(), Application);
  EXPECT_EQ(Application->MainForm(), first);
  EXPECT_TRUE(FormWidget(*first).testAttribute(Qt::WA_WState_Created));  // native window made
  EXPECT_FALSE(FormWidget(*first).isVisible());

  Application->CreateForm(second);
  std::unique_ptr<TTestForm> ownSecond(second);
  EXPECT_EQ(Application->MainForm(), first);
  // Only the main form gets its native window on creation; the second one has none yet.
  EXPECT_FALSE(FormWidget(*second).testAttribute(Qt::WA_WState_Created));

  ownFirst.reset();
  // The second form is still alive here: losing the main form leaves none, and the next form does
  // not move up.
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Form, OpensAtItsStoredOuterBoundsWithItsCaptionsAndFont) {
  // The pixel sizes below hold at 96 dots per inch, so the test stops here on a screen of any
  // other density.
  ASSERT_EQ(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), 96);
  auto form = ShownMainWindow();
  EXPECT_EQ(FormWidget(*form).frameGeometry(), QRect(190, 104, 831, 142));
  EXPECT_EQ(FormWidget(*form).windowTitle(), "Form1");
  EXPECT_EQ(FormWidget(*form).accessibleName(), "Form1");
  EXPECT_EQ(FormWidget(*form).palette().color(QPalette::Window),
            QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(FormWidget(*form).font().pixelSize(), 11);
  EXPECT_EQ(FormWidget(*form).font().family(), "MS Sans Serif");
  EXPECT_EQ(FormWidget(*form).font().styleHint(), QFont::SansSerif);

  struct Expected {
    TButton* button;
    QRect bounds;
    const char* caption;
  } expected[] = {{form->Button1, {88, 16, 145, 49}, "Button1"},
                  {form->Button2, {232, 16, 145, 49}, "Button2"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(ControlWidget(*e.button).geometry(), e.bounds);
    // The button's position in its direct parent equals its position in the form, so the widgets
    // in between add no offset.
    EXPECT_EQ(ControlWidget(*e.button).mapTo(&FormWidget(*form), QPoint(0, 0)), e.bounds.topLeft());
    EXPECT_TRUE(ControlWidget(*e.button).isVisible());
    EXPECT_EQ(PushButtonOf(*e.button).text(), e.caption);
    EXPECT_EQ(PushButtonOf(*e.button).accessibleName(), e.caption);
    EXPECT_EQ(PushButtonOf(*e.button).font().pixelSize(), 11);
    // Without a default button, Return goes to the button that has the focus, which the keyboard
    // cases below rely on.
    EXPECT_FALSE(PushButtonOf(*e.button).isDefault());
    EXPECT_FALSE(PushButtonOf(*e.button).autoDefault());
    EXPECT_EQ(PushButtonOf(*e.button).focusPolicy(), Qt::StrongFocus);
  }
}

TEST(Form, ScrollsItsClientAreaWhenSmallerThanTheButtonsNeed) {
  auto form = ShownMainWindow();
  QScrollBar* horizontal = FormScrollArea(*form)->horizontalScrollBar();
  // At its stored width of 831 the form has room for both buttons, so there is nothing to scroll.
  EXPECT_EQ(horizontal->maximum(), 0);
  FormWidget(*form).resize(200, 142);
  QApplication::processEvents();
  // Button2 starts at 232 and is 145 wide, so the content needs 377 pixels; a window of 200 leaves
  // 177 to scroll.
  EXPECT_EQ(horizontal->maximum(), 377 - 200);
  // The button keeps its place in the client area: a smaller window scrolls and does not lay the
  // buttons out again.
  EXPECT_EQ(ControlWidget(*form->Button2).geometry(), QRect(232, 16, 145, 49));
  // Button2 covers the columns 232 to 376.
  EXPECT_EQ(FormClientArea(*form)->minimumSize(), QSize(377, 65));
}

TEST(Form, ScalesTheFontTheButtonsBoundsAndItsSizeButNotItsPosition) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  // The factor is 144 / 96 = 1.5. Button1 goes from 88, 16, 145, 49 to 132, 24, 217.5, 73.5, and
  // the halves are rounded up to 218 and 74.
  form->ScaleBy(144, 96);
  EXPECT_EQ(form->Font().height, -17);  // -16.5 rounded away from zero
  // The framework keeps the height as a negative number, while Qt takes the same size in pixels as
  // a positive one.
  EXPECT_EQ(FormWidget(*form).font().pixelSize(), 17);
  EXPECT_EQ(ControlWidget(*form->Button1).geometry(), QRect(132, 24, 218, 74));
  // 831 x 142 scaled, 1246.5 rounded away from zero; where it opens stays.
  EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()),
            QRect(190, 104, 1247, 213));
  // Scaling came before showing, so the form must open at the scaled size and not fall back to the
  // stored one.
  form->ShowAtStoredBounds();
  EXPECT_EQ(FormWidget(*form).frameGeometry(), QRect(190, 104, 1247, 213));
}

struct KeyStroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct KeyboardCase {
  const char* name;
  std::vector<KeyStroke> keys;
  // The one entry expected in the form's call log, made up of the handler and the button that was
  // clicked.
  std::string call;
};
void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class Keyboard : public ::testing::TestWithParam<KeyboardCase> {};

TEST_P(Keyboard, FocusStartsOnButton1AndKeysClickTheFocusedButton) {
  auto form = ShownMainWindow();
  // The key sequences below count from Button1, so a different starting focus makes the case
  // meaningless and stops it.
  ASSERT_EQ(QApplication::focusWidget(), &ControlWidget(*form->Button1));
  for (const KeyStroke& k : GetParam().keys)
    QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
  // The whole log is compared: a key that clicks twice, or a Tab that clicks on its way, fails as
  // well.
  EXPECT_EQ(form->calls, std::vector<std::string>{GetParam().call});
}

// With two buttons, Tab leads from Button1 to Button2 and a second Tab back to Button1; Shift+Tab
// after one Tab ends there too.
INSTANTIATE_TEST_SUITE_P(
    Table, Keyboard,
    ::testing::Values(
        KeyboardCase{"Return", {{Qt::Key_Return}}, "Button1Click:Button1"},
        KeyboardCase{"KeypadEnter", {{Qt::Key_Enter, Qt::KeypadModifier}}, "Button1Click:Button1"},
        KeyboardCase{"Space", {{Qt::Key_Space}}, "Button1Click:Button1"},
        KeyboardCase{"TabReturn", {{Qt::Key_Tab}, {Qt::Key_Return}}, "Button2Click:Button2"},
        KeyboardCase{"TabSpace", {{Qt::Key_Tab}, {Qt::Key_Space}}, "Button2Click:Button2"},
        KeyboardCase{"TabBackReturn",
                     {{Qt::Key_Tab}, {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Return}},
                     "Button1Click:Button1"},
        KeyboardCase{"TabTabWrapsAround",
                     {{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Return}},
                     "Button1Click:Button1"}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Raised { Framework, Database, Abort, Standard, OutOfMemory, NotAnException };

struct HandlerErrorCase {
  const char* name;
  Raised raised;
  bool shown;
  // Left empty and not compared when `shown` is false. Empty with `shown` true means that the
  // error is displayed, but with an empty message.
  const char* message;
};
void PrintTo(const HandlerErrorCase& c, std::ostream* os) { *os << c.name; }

class HandlerErrors : public ::testing::TestWithParam<HandlerErrorCase> {
 protected:
  // Runs even when a test body stops early, so that a display function that refers to the body's
  // local vector does not stay installed for the next test.
  void TearDown() override { Application->SetErrorDisplayForTesting({}); }
};

TEST_P(HandlerErrors, GoToTheApplicationErrorHandlerAndTheProgramGoesOn) {
  std::vector<std::string> displayed;
  Application->SetErrorDisplayForTesting(
      [&](const Exception& e) { displayed.push_back(e.Message()); });
  auto form = ShownMainWindow();
  const Raised raised = GetParam().raised;
  // Captures the kind by value and throws it out of the click handler, so the error has to be
  // caught between the handler and Qt's event loop.
  form->onButton1 = [raised] {
    switch (raised) {
      case Raised::Framework:
        throw Exception("Boom");
      case Raised::Database:
        throw EDatabaseError("SQLDataSet1: Cannot perform this operation on an open dataset");
      case Raised::Abort:
        throw EAbort("quiet");
      case Raised::Standard:
        throw std::runtime_error("not a framework error");
      case Raised::OutOfMemory:
        throw std::bad_alloc();
      case Raised::NotAnException:
        throw 42;
    }
  };
  // Two failing clicks in a row, by mouse and by key.
  QTest::mouseClick(&ControlWidget(*form->Button1), Qt::LeftButton);
  QTest::keyClick(&ControlWidget(*form->Button1), Qt::Key_Return);
  // Both clicks were logged, so the first error did not keep the second from reaching the handler.
  EXPECT_EQ(form->calls.size(), 2u);
  // One message for each click, hence two equal entries; an EAbort ends the handler without any
  // display.
  if (GetParam().shown)
    EXPECT_EQ(displayed, (std::vector<std::string>(2, GetParam().message)));
  else
    EXPECT_TRUE(displayed.empty());
  // Still working afterwards.
  QTest::mouseClick(&ControlWidget(*form->Button2), Qt::LeftButton);
  EXPECT_EQ(form->calls.back(), "Button2Click:Button2");
}

// A std::bad_alloc is shown as "Out of memory", while the text of the std::runtime_error is not
// passed on: it arrives with an empty message, just like the thrown int.
INSTANTIATE_TEST_SUITE_P(
    Table, HandlerErrors,
    ::testing::Values(HandlerErrorCase{"Framework", Raised::Framework, true, "Boom"},
                      HandlerErrorCase{
                          "Database", Raised::Database, true,
                          "SQLDataSet1: Cannot perform this operation on an open dataset"},
                      HandlerErrorCase{"Abort", Raised::Abort, false, ""},
                      HandlerErrorCase{"Standard", Raised::Standard, true, ""},
                      HandlerErrorCase{"OutOfMemory", Raised::OutOfMemory, true, "Out of memory"},
                      HandlerErrorCase{"NotAnException", Raised::NotAnException, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class ThrowingObject : public QObject {
 public:
  // Throws for whatever event arrives, so the error rises inside Qt's delivery and not in a
  // button's click handler.
  bool event(QEvent*) override { throw Exception("from an event"); }
};

TEST(EventLoopGuard, CatchesAnErrorRaisedWhileAnEventIsDelivered) {
  std::vector<std::string> displayed;
  Application->SetErrorDisplayForTesting(
      [&](const Exception& e) { displayed.push_back(e.Message()); });
  ThrowingObject object;
  QEvent event(QEvent::User);
  // The error does not come out of sendEvent; the call returns false, as for an event that nobody
  // handled.
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  Application->SetErrorDisplayForTesting({});
  EXPECT_EQ(displayed, std::vector<std::string>{"from an event"});
}

TEST(FormDestruction, HidesTheWindowThenDestroysButtonsThenComponentsTheLastFirst) {
  auto form = ShownMainWindow();
  // Drops entries left from earlier, so that the log holds only what the destruction adds.
  EventLog().clear();
  QWidget* window = &FormWidget(*form);
  // The window pointer and the names are fetched now, because the lambdas run in the middle of the
  // form's destruction, when the form and its buttons can no longer be asked for them.
  for (TButton* b : {form->Button1, form->Button2}) {
    const std::string name = b->Name();
    QObject::connect(&ControlWidget(*b), &QObject::destroyed, [window, name] {
      // Hidden alone is not enough: the native window must be gone too, or the entry gets a suffix
      // that makes the comparison below fail.
      const bool windowGone = !window->isVisible() && !window->testAttribute(Qt::WA_WState_Created);
      EventLog().push_back("destroy:" + name + (windowGone ? "" : " (window still up)"));
    });
  }
  // A button that the form does not own is taken out of it, not destroyed.
  auto foreign = std::make_unique<TButton>(nullptr);
  // The form becomes the parent of this button but not its owner; the unique_ptr keeps it.
  foreign->SetParent(form.get());
  form.reset();
  // Reverse order within each group, and no entry for the foreign button, whose signal is not
  // connected.
  EXPECT_EQ(EventLog(),
            (std::vector<std::string>{"destroy:Button2", "destroy:Button1", "destroy:Probe3",
                                      "destroy:Probe2", "destroy:Probe1"}));
  // Neither the component nor its widget may still point to the destroyed form.
  EXPECT_EQ(foreign->Parent(), nullptr);
  EXPECT_EQ(ControlWidget(*foreign).parentWidget(), nullptr);
}

TEST(Run, ReturnsAtOnceWithoutAMainForm) {
  // A main form left by an earlier test would make Run() wait for it to be closed, so that is
  // ruled out first.
  ASSERT_EQ(Application->MainForm(), nullptr);
  Application->Run();
  EXPECT_FALSE(Application->Terminated());
}

TEST(Run, ShowsTheMainFormAndEndsWhenItIsClosed) {
  TTestForm* form = nullptr;
  TTestForm::nextClassName = "TMainWindow";
  Application->CreateForm(form);
  std::unique_ptr<TTestForm> own(form);
  QRect shownAt;
  bool visible = false;
  // Set up before Run(), which blocks until the form is closed. The timer fires inside its event
  // loop, reads the window while it is open and then closes it, which ends Run().
  QTimer::singleShot(0, &FormWidget(*form), [&] {
    visible = FormWidget(*form).isVisible();
    shownAt = FormWidget(*form).frameGeometry();
    FormWidget(*form).close();
  });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(visible);
  EXPECT_EQ(shownAt, QRect(190, 104, 831, 142));
  // A task bar shows the application title; the caption stays the form's.
  EXPECT_EQ(FormWidget(*form).windowIconText().toStdString(), Application->Title());
  EXPECT_EQ(FormWidget(*form).windowTitle(), "Form1");
}

}  // namespace

}  // namespace iv
