// The entry point's algorithm with main windows that fail to be made, and
// with one that opens and is closed.

#include <gtest/gtest.h>

#include <QTimer>
#include <stdexcept>

#include "app/EntryPoint.h"
#include "stored/Resources.h"
#include "ui/Form.h"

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
    QTimer::singleShot(0, this, [this] {
      shownWhenLoopRan = isVisible();
      close();
    });
  }
  static inline bool shownWhenLoopRan = false;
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

// CTest runs each case in a process of its own; run directly, the one case that
// leaves a main form comes last.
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

TEST_F(EntryPoint, ClosingTheMainWindowEndsTheLoopAndReturnsZero) {
  TClosingForm* form = nullptr;
  EXPECT_EQ(RunApplication(form), 0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_TRUE(TClosingForm::shownWhenLoopRan);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(shown.empty());
}

}  // namespace
