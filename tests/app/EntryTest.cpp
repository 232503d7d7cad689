// The entry point's algorithm with main windows that fail to be made, and
// with one that opens and is closed.

#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>
#include <ostream>
#include <stdexcept>

#include "app/EntryPoint.h"
#include "stored/Resources.h"
#include "ui/Form.h"
#include "ui/qt/Widgets.h"

namespace iv {

namespace {

// No stored description is kept under this class's name.
class TMissingForm : public TForm {
 public:
  explicit TMissingForm(TComponent* owner) : TForm(owner) {
    InitInheritedComponent("TMissingForm");
  }
};

class TThrowingForm : public TForm {
 public:
  explicit TThrowingForm(TComponent* owner) : TForm(owner) {
    throw std::runtime_error("not a framework error");
  }
};

const ResourceRegistration closingFormResource(
    "TCLOSINGFORM", "object ClosingForm: TClosingForm\n  Caption = 'Closing'\nend\n");

// Closes itself as soon as the event loop runs.
class TClosingForm : public TForm {
 public:
  explicit TClosingForm(TComponent* owner) : TForm(owner) {
    InitInheritedComponent("TClosingForm");
    QTimer::singleShot(0, &FormWidget(*this), [this] {
      shownWhenLoopRan = FormWidget(*this).isVisible();
      FormWidget(*this).close();
    });
  }
  static inline bool shownWhenLoopRan = false;
};

const ResourceRegistration showFailingFormResource(
    "TSHOWFAILINGFORM", "object ShowFailingForm: TShowFailingForm\n  Caption = 'Failing'\nend\n");

// Raises the error of the case while it is first shown; would note, and close
// itself, if the event loop ran.
class TShowFailingForm : public TForm {
 public:
  explicit TShowFailingForm(TComponent* owner) : TForm(owner) {
    InitInheritedComponent("TShowFailingForm");
    QTimer::singleShot(0, &FormWidget(*this), [this] {
      loopRan = true;
      FormWidget(*this).close();
    });
    FormWidget(*this).installEventFilter(&raiseOnShow_);
  }
  static inline void (*raise)() = nullptr;
  static inline bool loopRan = false;

 private:
  class RaiseOnShow : public QObject {
   protected:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) raise();
      return false;
    }
  };
  RaiseOnShow raiseOnShow_;
};

class EntryPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->SetErrorDisplayForTesting(
        [this](const Exception& e) { shown.push_back(e.Message()); });
  }
  void TearDown() override { Application->SetErrorDisplayForTesting({}); }
  std::vector<std::string> shown;
};

// CTest runs each case in a process of its own; run directly, a case that
// leaves a main form lets it go at its end.
TEST_F(EntryPoint, MissingStoredDescriptionIsShownOnceAndTheWindowNeverOpens) {
  TMissingForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 0);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{"Resource TMissingForm not found"});
}

TEST_F(EntryPoint, ErrorOfAnotherKindIsShownWithAnEmptyText) {
  TThrowingForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 0);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(shown, std::vector<std::string>{""});
}

struct ShowFailure {
  const char* name;
  void (*raise)();
  const char* shown;  // the one box's text
};

void PrintTo(const ShowFailure& c, std::ostream* os) { *os << c.name; }

class FirstShowFailure : public EntryPoint, public testing::WithParamInterface<ShowFailure> {
 protected:
  // The application owns the form that stays made; letting it go here lets
  // the next case start without a main form.
  void TearDown() override {
    delete form;
    EntryPoint::TearDown();
  }
  TShowFailingForm* form = nullptr;
};

TEST_P(FirstShowFailure, ReachesTheEntryPointOnceAndTheLoopNeverRuns) {
  TShowFailingForm::raise = GetParam().raise;
  TShowFailingForm::loopRan = false;
  EXPECT_EQ(RunApplication(form), 0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_FALSE(TShowFailingForm::loopRan);
  EXPECT_EQ(shown, std::vector<std::string>{GetParam().shown});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FirstShowFailure,
    testing::Values(
        ShowFailure{"FrameworkError", [] { throw EDatabaseError("Cannot show"); }, "Cannot show"},
        ShowFailure{"OtherError", [] { throw std::runtime_error("not a framework error"); }, ""}));

TEST_F(EntryPoint, ClosingTheMainWindowEndsTheLoopAndReturnsZero) {
  TClosingForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_TRUE(TClosingForm::shownWhenLoopRan);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(shown.empty());
  delete form;
}

}  // namespace

}  // namespace iv
