// Building a form from its stored description.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "TestComponents.h"
#include "core/Errors.h"
#include "stored/Resources.h"
#include "ui/Application.h"
#include "ui/qt/Widgets.h"

namespace iv {

namespace {

// The event log is shared by the whole process and outlives a test, so SetUp empties it first.
// Matching and IndexOf then see only what the components appended during the current test.
class Reader : public ::testing::Test {
 protected:
  void SetUp() override { EventLog().clear(); }
  // Keeps the order of the log. The search is held to position 0, so an entry counts only if it
  // begins with the prefix, not if it merely contains it.
  static std::vector<std::string> Matching(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : EventLog())
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  static std::size_t IndexOf(const std::string& entry) {
    const auto& log = EventLog();
    // An entry that is absent gives the log's size, which is above every real index.
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
  }
};

// Five components are the two buttons and three probes of kMainWindowText. That text is registered
// as TMAINWINDOW, so this spelling is found only by a lookup that ignores case.
TEST_F(Reader, CreatesNamesAndAssignsTheChildrenInStoredOrder) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  EXPECT_EQ(form->Name(), "Form1");
  ASSERT_EQ(form->ComponentCount(), 5);
  const char* names[] = {"Button1", "Button2", "Probe1", "Probe2", "Probe3"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->Components(i)->Name(), names[i]);
  // The form's members are filled by the setters in PublishedFields. Each must hold the very
  // object that a search by name finds, not a second instance.
  EXPECT_EQ(form->Button1, form->FindComponent("Button1"));
  EXPECT_EQ(form->Button2, form->FindComponent("Button2"));
  EXPECT_EQ(form->Probe1, form->FindComponent("Probe1"));
  EXPECT_EQ(form->Probe3, form->FindComponent("Probe3"));
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Button1->Parent(), form.get());
  // Parent() names the form itself, while the underlying Qt widget sits inside the form's client
  // area.
  EXPECT_EQ(ControlWidget(*form->Button1).parentWidget(), FormClientArea(*form));
  EXPECT_EQ(form->Button1->Caption(), "Button1");
  EXPECT_EQ(form->Button2->TabOrder(), 1);
  EXPECT_EQ(form->Caption(), "Form1");
  EXPECT_EQ(form->Width(), 831);
  for (int i = 0; i < form->ComponentCount(); ++i) EXPECT_FALSE(form->Components(i)->IsLoading());
  EXPECT_FALSE(form->IsLoading());
}

// The handlers record their own name and the sender's. Clicking Button2 before Button1 therefore
// exposes a swapped binding, and also a root passed as sender in place of the button.
TEST_F(Reader, BindsEventsToTheRootsMethodsWithTheSender) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  form->Button2->Click();
  form->Button1->Click();
  EXPECT_EQ(form->calls,
            (std::vector<std::string>{"Button2Click:Button2", "Button1Click:Button1"}));
}

TEST_F(Reader, ResolvesReferencesOnlyAfterEverythingIsRead) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  // Probe1 refers to Probe3, which is stored after it.
  EXPECT_EQ(form->Probe1->link, form->Probe3);
  // Only Probe1 has a Link in the stored text, so exactly one entry is expected.
  EXPECT_EQ(Matching("link:"), (std::vector<std::string>{"link:Probe1->Probe3"}));
  EXPECT_LT(IndexOf("link:Probe1->Probe3"), IndexOf("loaded:Form1"));
}

// Only the form and the probes write an entry in Loaded, so the two buttons, though read before
// Probe1, do not appear in the list.
TEST_F(Reader, TellsTheRootThenEveryChildInReadOrderThatLoadingIsComplete) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  EXPECT_EQ(Matching("loaded:"), (std::vector<std::string>{"loaded:Form1", "loaded:Probe1",
                                                           "loaded:Probe2", "loaded:Probe3"}));
}

TEST_F(Reader, SetsEveryKindOfValueWhileLoading) {
  // The doubled quote in 'it''s' stands for one quote. Link = F names the root, so a reference
  // must be able to resolve to the form as well as to its children.
  RegisterResource("TKinds", R"(object F: TTestForm
  object Probe1: TProbe
    Number = -7
    Text = 'it''s'
    Flag = True
    Items.Strings = (
      'a=1'
      'b=2')
    OnFire = Button2Click
    Link = F
  end
  object Extra: TRegisteredProbe
    Number = 5
  end
end)");
  auto form = std::make_unique<TTestForm>(nullptr, "TKinds");
  TProbe& p = *form->Probe1;
  EXPECT_EQ(p.number, -7);
  EXPECT_EQ(p.text, "it's");
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.items, (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(p.link, form.get());
  // The flag starts true and is combined with IsLoading at each logged assignment, so a single one
  // made outside loading would leave it false.
  EXPECT_TRUE(p.loadingWhenSet);
  ASSERT_TRUE(p.onFire);
  // Called by hand with the probe as sender, the form's Button2Click must record Probe1: the
  // sender comes from the call, not from the method's name.
  p.onFire(&p);
  EXPECT_EQ(form->calls, (std::vector<std::string>{"Button2Click:Probe1"}));
  // A class that only the registry knows, with no field of its name.
  auto* extra = dynamic_cast<TRegisteredProbe*>(form->FindComponent("Extra"));
  ASSERT_NE(extra, nullptr);
  // Number is declared by TProbe alone. The derived class has an empty property list, so the value
  // can only arrive through its parent's.
  EXPECT_EQ(extra->number, 5);
  // Items.Strings is logged as Items. Link and OnFire go through setters of their own that write
  // no "set:" entry, so four remain, in stored order.
  EXPECT_EQ(Matching("set:Probe1."),
            (std::vector<std::string>{"set:Probe1.Number", "set:Probe1.Text", "set:Probe1.Flag",
                                      "set:Probe1.Items"}));
}

enum class ErrorClass { ResNotFound, ClassNotFound, ReadError };

// One failing description. The class name doubles as the resource name and as the label printed
// for the case.
struct ReadFailure {
  const char* className;
  const char* text;  // null: no resource
  ErrorClass errorClass;
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadFailure; otherwise the raw bytes of the struct are printed.
void PrintTo(const ReadFailure& c, std::ostream* os) { *os << c.className; }

// Takes WithParamInterface and not TestWithParam, because Reader already derives from
// ::testing::Test and a second such base would be ambiguous.
class ReadFailures : public Reader, public ::testing::WithParamInterface<ReadFailure> {};

// Takes counts of components and widgets, lets CreateForm fail, then checks the error and that the
// counts are back where they were.
TEST_P(ReadFailures, FailWithTheirTextAndLeaveNothingBehind) {
  const ReadFailure& c = GetParam();
  if (c.text) RegisterResource(c.className, c.text);
  const int componentsBefore = Application->ComponentCount();
  const auto widgetsBefore = QApplication::allWidgets().size();

  // CreateForm is given no resource name, so the one-argument constructor picks it up from this
  // static. It must be set before the call.
  TTestForm::nextClassName = c.className;
  TTestForm* form = nullptr;
  // The form's constructor copies what this local pointer holds at that moment, which shows
  // whether CreateForm stored the reference before construction had finished.
  TTestForm::watchedReference = &form;
  TTestForm::seenDuringConstruction = nullptr;
  try {
    Application->CreateForm(form);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), c.message);
    switch (c.errorClass) {
      case ErrorClass::ResNotFound:
        EXPECT_NE(dynamic_cast<const EResNotFound*>(&e), nullptr);
        break;
      case ErrorClass::ClassNotFound:
        EXPECT_NE(dynamic_cast<const EClassNotFound*>(&e), nullptr);
        break;
      case ErrorClass::ReadError:
        EXPECT_NE(dynamic_cast<const EReadError*>(&e), nullptr);
        // The cast above also accepts classes derived from EReadError, so this one makes sure the
        // more specific error was not thrown.
        EXPECT_EQ(dynamic_cast<const EClassNotFound*>(&e), nullptr);
        break;
    }
  }
  // The pointer refers to a local variable; left in place, the next TTestForm built would read it
  // after this test has returned.
  TTestForm::watchedReference = nullptr;
  // Set while the form was being built, null once its construction failed.
  EXPECT_NE(TTestForm::seenDuringConstruction, nullptr);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  // Counts probes constructed minus probes destroyed, so those read before the error must be gone
  // too.
  EXPECT_EQ(TProbe::live, 0);
  EXPECT_EQ(Application->ComponentCount(), componentsBefore);
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFailures,
    ::testing::Values(
        ReadFailure{"TNoSuchForm", nullptr, ErrorClass::ResNotFound,
                    "Resource TNoSuchForm not found"},
        ReadFailure{"TUnknownClass",
                    "object F: TTestForm\n object Probe1: TProbe\n end\n"
                    " object Button1: TButton\n end\n object X: TNoSuchClass\n end\nend",
                    ErrorClass::ClassNotFound, "Class TNoSuchClass not found"},
        ReadFailure{"TUnknownProperty",
                    "object F: TTestForm\n object Button1: TButton\n Caption = 'B'\n end\n"
                    " object Probe1: TProbe\n Colour = 1\n end\nend",
                    ErrorClass::ReadError,
                    "Error reading Probe1.Colour: Property Colour does not exist"},
        ReadFailure{"TUnknownMethod",
                    "object F: TTestForm\n object Probe1: TProbe\n OnFire = Nowhere\n end\nend",
                    ErrorClass::ReadError, "Error reading Probe1.OnFire: Method Nowhere not found"},
        ReadFailure{"TBadValue",
                    "object F: TTestForm\n object Probe1: TProbe\n Number = 'ten'\n end\nend",
                    ErrorClass::ReadError, "Error reading Probe1.Number: Invalid property value"},
        ReadFailure{"TBadEventValue",
                    "object F: TTestForm\n object Button1: TButton\n OnClick = 3\n end\nend",
                    ErrorClass::ReadError, "Error reading Button1.OnClick: Invalid property value"},
        ReadFailure{"TBadRootValue", "object F: TTestForm\n Left = 'x'\nend", ErrorClass::ReadError,
                    "Error reading F.Left: Invalid property value"},
        ReadFailure{"TBadStyle", "object F: TTestForm\n Font.Style = [fsBlink]\nend",
                    ErrorClass::ReadError, "Error reading F.Font.Style: Invalid property value"},
        ReadFailure{"TUnknownReference",
                    "object F: TTestForm\n object Probe1: TProbe\n Link = Ghost\n end\nend",
                    ErrorClass::ReadError, "Error reading Probe1.Link: Component Ghost not found"},
        ReadFailure{"TFieldOfOtherClass", "object F: TTestForm\n object Button1: TProbe\n end\nend",
                    ErrorClass::ReadError,
                    "Field F.Button1 cannot hold a component of class TProbe"},
        ReadFailure{"TDuplicateName",
                    "object F: TTestForm\n object Probe1: TProbe\n end\n"
                    " object Probe1: TProbe\n end\nend",
                    ErrorClass::ReadError, "A component named Probe1 already exists"},
        ReadFailure{"TBadText", "object F: TTestForm\n Left = 1\n", ErrorClass::ReadError,
                    "Error in stored description at line 3: identifier expected"}));

}  // namespace

}  // namespace iv
