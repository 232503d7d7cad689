// The real error box and information box on Qt's offscreen platform: each is
// inspected while it is up and then closed the way a user would.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <memory>

#include "TestComponents.h"
#include "core/Errors.h"
#include "platform/ProgramPath.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/Title.h"
#include "ui/qt/Widgets.h"

namespace iv {

namespace {

// Waits on the event loop for the next modal box, hands it to `inspect`,
// which must close it.
void WhenModalIsUp(std::function<void(QWidget*)> inspect) {
  // The timer fires only while an event loop runs, so call this before the code that opens the
  // box: the box's own modal loop then delivers it. If no modal widget is up after 10 ms, the
  // function arms itself again with the same `inspect`, and so goes on until a box appears.
  // `inspect` is captured by value because the argument is gone when the timer fires.
  QTimer::singleShot(10, [inspect] {
    if (QWidget* box = QApplication::activeModalWidget())
      inspect(box);
    else
      WhenModalIsUp(inspect);
  });
}

TEST(ApplicationTitle, ComesFromTheProgramFileName) {
  EXPECT_EQ(Application->Title(), ApplicationTitle(ProgramFileName()));
  // Pins the literal name as well, so giving the test executable another name breaks this line but
  // not the one above.
  EXPECT_EQ(Application->Title(), "ui_test");  // the test program's own file name
}

TEST(ErrorBox, ShowsTheTextWithItsPeriodAndRestoresTheFocus) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  form->ShowAtStoredBounds();
  FormWidget(*form).activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&FormWidget(*form)));
  // Button2 rather than Button1, which gets the focus when a form opens: otherwise a focus that
  // was merely reset would pass for one restored.
  ControlWidget(*form->Button2).setFocus();

  // Filled in while the box is up and checked after ShowException returns, when the box can no
  // longer be asked.
  struct Seen {
    QString caption, text, accessibleName;
    bool stopIcon = false;
    int buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;
    bool formBlocked = false;
    // What assistive technology reads of the buttons under the box.
    bool buttonsDisabled = false;
    QStringList pressActions;
  } seen;
  WhenModalIsUp([&](QWidget* box) {
    auto* text = box->findChild<QPlainTextEdit*>("text");
    auto* icon = box->findChild<QLabel*>("icon");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(icon, nullptr);
    // The style's critical icon, rendered at the size of the pixmap that the box shows. Both are
    // turned into images because QImage compares by content and QPixmap does not.
    const QImage expected = box->style()
                                ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
                                .pixmap(icon->pixmap().size())
                                .toImage();
    // The values stand in member order. The last two are starting values for the loop below:
    // `true` to be narrowed by &&, and an empty list to be appended to.
    seen = {box->windowTitle(),
            text->toPlainText(),
            box->accessibleName(),
            !icon->pixmap().isNull() && icon->pixmap().toImage() == expected,
            static_cast<int>(box->findChildren<QPushButton*>().size()),
            box->windowModality(),
            QGuiApplication::modalWindow() == box->windowHandle(),
            true,
            {}};
    // buttonsDisabled stays true only if both buttons report the disabled state. pressActions
    // collects the press action from either button, so an empty list means that neither offers it.
    for (TButton* button : {form->Button1, form->Button2}) {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&ControlWidget(*button));
      ASSERT_NE(a, nullptr);
      seen.buttonsDisabled = seen.buttonsDisabled && a->state().disabled;
      if (QAccessibleActionInterface* actions = a->actionInterface())
        seen.pressActions +=
            actions->actionNames().filter(QAccessibleActionInterface::pressAction());
    }
    // Closing the box ends the modal loop, which lets ShowException below return.
    QTest::keyClick(box, Qt::Key_Return);
  });
  // The message is given without a period; the box is expected to add one.
  Application->ShowException(EDatabaseError("Table zorud21 does not exist"));

  EXPECT_EQ(seen.caption.toStdString(), Application->Title());
  EXPECT_EQ(seen.accessibleName.toStdString(), Application->Title());
  EXPECT_EQ(seen.text, "Table zorud21 does not exist.");
  EXPECT_TRUE(seen.stopIcon);
  EXPECT_EQ(seen.buttons, 1);
  // Modal to no window of its own (it has no parent): the other windows are
  // disabled instead, so that a close request of the main window still comes in.
  EXPECT_EQ(seen.modality, Qt::WindowModal);
  EXPECT_TRUE(seen.formBlocked);
  EXPECT_TRUE(seen.buttonsDisabled);
  EXPECT_EQ(seen.pressActions, QStringList());
  // Blocking the form was temporary: once the box is closed the window is enabled and Button1
  // offers its press action again.
  EXPECT_TRUE(FormWidget(*form).isEnabled());
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&ControlWidget(*form->Button1))
                  ->actionInterface()
                  ->actionNames()
                  .contains(QAccessibleActionInterface::pressAction()));
  // The focus may come back only through events handled after the box has closed, so this runs the
  // event loop until it does or the wait times out.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return QApplication::focusWidget() == &ControlWidget(*form->Button2); }));
  EXPECT_EQ(QApplication::activeWindow(), &FormWidget(*form));
}

enum class CloseBy { Return, Escape, Click };
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to print the parameter, here
// as a word instead of a number.
void PrintTo(CloseBy c, std::ostream* os) {
  *os << (c == CloseBy::Return ? "Return" : c == CloseBy::Escape ? "Escape" : "Click");
}

class InformationBox : public ::testing::TestWithParam<CloseBy> {};

TEST_P(InformationBox, ShowsTheTextAndClosesByEnterEscapeOrClick) {
  struct Seen {
    QString caption, shownText, accessibleText;
    std::vector<bool> underlined;  // per shown character
    bool okIsDefault = false;
    int buttons = 0;
    int pixmapLabels = 0;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint centre;
  } seen;
  const CloseBy closeBy = GetParam();
  // `seen` can be captured by reference because ShowMessage returns only after the box is closed,
  // while this frame is still alive.
  WhenModalIsUp([&seen, closeBy](QWidget* box) {
    auto* text = box->findChild<QPlainTextEdit*>("text");
    auto* ok = box->findChild<QPushButton*>("OK");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(ok, nullptr);
    seen.caption = box->windowTitle();
    seen.shownText = text->toPlainText();
    seen.accessibleText = text->accessibleName();
    // Builds one flag for each shown character, so that the whole underline pattern can be
    // compared at once. Position i + 1 makes the cursor report the format of character i.
    for (int i = 0; i < seen.shownText.size(); ++i) {
      QTextCursor cursor(text->document());
      cursor.setPosition(i + 1);  // the format of the character before the cursor
      seen.underlined.push_back(cursor.charFormat().fontUnderline());
    }
    seen.okIsDefault = ok->isDefault() && ok->text() == "OK";
    seen.buttons = static_cast<int>(box->findChildren<QPushButton*>().size());
    // Counts the labels that carry a picture; the information box is expected to have none, unlike
    // the error box with its stop icon.
    for (QLabel* l : box->findChildren<QLabel*>())
      if (!l->pixmap().isNull()) ++seen.pixmapLabels;
    seen.modality = box->windowModality();
    seen.centre = box->frameGeometry().center();
    switch (closeBy) {
      case CloseBy::Return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
      case CloseBy::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case CloseBy::Click:
        // The click goes to the OK button itself, while the two keys above are sent to the box.
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    }
  });
  // The length is given because the literal holds a NUL, at which a plain const char* conversion
  // would stop: 15 characters, the NUL and the 6 of "hidden" make 22. On screen "&V" becomes an
  // underlined V, the tab two spaces and "&&" a single &, and the text ends at the NUL.
  ShowMessage(std::string("&Value:\t42 <&&>\0hidden", 22));

  EXPECT_EQ(seen.caption.toStdString(), Application->Title());
  EXPECT_EQ(seen.shownText, "Value:  42 <&>");
  // "Value:  42 <&>" has 14 characters: 6 for "Value:", 2 spaces, 2 digits, 1 space and 3 for
  // "<&>". The & that comes from "&&" must not underline the character after it.
  std::vector<bool> underlined(14, false);
  underlined[0] = true;  // "&V"
  EXPECT_EQ(seen.underlined, underlined);
  EXPECT_EQ(seen.accessibleText, "Value:  42 <&>");
  EXPECT_TRUE(seen.okIsDefault);
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_EQ(seen.pixmapLabels, 0);
  EXPECT_EQ(seen.modality, Qt::WindowModal);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Horizontal and vertical offsets are added together; two pixels are allowed because the centre
  // of a rectangle is rounded to whole pixels.
  EXPECT_LE((seen.centre - screenCentre).manhattanLength(), 2);
}

INSTANTIATE_TEST_SUITE_P(CloseBy, InformationBox,
                         ::testing::Values(CloseBy::Return, CloseBy::Escape, CloseBy::Click));

// `name` becomes part of the test's name, so it may hold only letters and digits.
struct WrapCase {
  const char* name;
  std::string text;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class InformationBoxLayout : public ::testing::TestWithParam<WrapCase> {};

TEST_P(InformationBoxLayout, WrapsLongTextToHalfTheScreenWidthAndShowsAllOfIt) {
  int textWidth = 0;
  int textHeight = 0;
  int lineHeight = 0;
  int advance = 0;
  WhenModalIsUp([&](QWidget* box) {
    auto* text = box->findChild<QWidget*>("text");
    textWidth = text->width();
    textHeight = text->height();
    lineHeight = text->fontMetrics().lineSpacing();
    // The width that the text would take on a single unwrapped line. Divided by the width of the
    // view it gives a lower bound for the number of lines: an advance of 1000 in a view of 300
    // needs at least 3 full lines.
    advance = text->fontMetrics().horizontalAdvance(QString::fromStdString(GetParam().text));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  ShowMessage(GetParam().text);
  const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  EXPECT_LE(textWidth, half);
  // The lower limit catches a box that wraps too early: the text must come within 60 pixels of
  // half the screen width, not merely stay below it.
  EXPECT_GT(textWidth, half - 60);
  // Tall enough for every line that the text needs at that width: nothing is cut off.
  EXPECT_GE(textHeight, advance / textWidth * lineHeight);
}

// The result is `times` times the length of the piece: "word " 200 times gives 1000 bytes. Zero or
// a negative count gives an empty string.
std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

INSTANTIATE_TEST_SUITE_P(Table, InformationBoxLayout,
                         ::testing::Values(WrapCase{"Words", Repeated("word ", 200)},
                                           WrapCase{"OneLongWord", Repeated("x", 400)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Texts of every size, in the value box and in the error box: the box always
// fits on the screen with its OK button, keeps the width rule, scrolls what
// does not fit and says how much of a text too long to show is left out.
enum class Which { Value, Error };
struct FitCase {
  const char* name;
  Which which;
  // A function rather than a string, so that a text of up to ten megabytes is built when its case
  // runs and not when the table is registered.
  std::function<std::string()> make;
  bool scrolls;
  std::size_t shownBytes;  // of the text shown (the error box adds its period)
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class BoxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(BoxFit, FitsOnTheScreenAndSaysWhatIsNotShown) {
  const FitCase& c = GetParam();
  const std::string text = c.make();
  // Frame and button are both kept in screen coordinates, so that they can be compared with each
  // other and with the screen.
  struct Seen {
    QRect frame, okOnScreen;
    int viewWidth = 0, viewHeight = 0;
    bool scrollBar = false;
    QString shown, note;
  } seen;
  WhenModalIsUp([&seen](QWidget* box) {
    auto* view = box->findChild<QPlainTextEdit*>("text");
    auto* ok = box->findChild<QPushButton*>("OK");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(ok, nullptr);
    seen.frame = box->frameGeometry();
    // A child's position is relative to its parent, so the top left corner is mapped to the screen
    // before the rectangle is built.
    seen.okOnScreen = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    seen.viewWidth = view->width();
    seen.viewHeight = view->height();
    seen.scrollBar = view->verticalScrollBar()->isVisible();
    seen.shown = view->toPlainText();
    // A box that shows its text in full may have no such label; `note` then stays empty, which is
    // what the last check expects.
    if (auto* note = box->findChild<QLabel*>("notShown")) seen.note = note->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  if (c.which == Which::Value)
    ShowMessage(text);
  else
    Application->ShowException(EConvertError(text));

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // frameGeometry includes the window frame, so the title bar and borders must fit as well.
  EXPECT_TRUE(screen.contains(seen.frame))
      << "box " << seen.frame.width() << "x" << seen.frame.height();
  EXPECT_TRUE(seen.frame.contains(seen.okOnScreen));
  EXPECT_LE(seen.viewWidth, screen.width() / 2);
  EXPECT_EQ(seen.scrollBar, c.scrolls);
  // The period counts as part of the error text, both for the limit and for the total named in the
  // note. "Failed" has 6 bytes and is shown as 7.
  const std::string shownText = c.which == Which::Value ? text : text + ".";
  const std::size_t total = shownText.size();
  EXPECT_EQ(seen.shown.toStdString(), shownText.substr(0, c.shownBytes));
  // Ten megabytes give "Only the first 32768 of 10485760 bytes are shown." The long error has
  // 102400 letters, 31 other characters and the period, so its note names 102432 bytes.
  if (c.shownBytes < total)
    EXPECT_EQ(seen.note.toStdString(), "Only the first " + std::to_string(c.shownBytes) + " of " +
                                           std::to_string(total) + " bytes are shown.");
  else
    EXPECT_EQ(seen.note, QString());
}

std::string Filled(std::size_t bytes, char c) { return std::string(bytes, c); }

// The cases lie on both sides of the limit of 32768 bytes. 4096 words of 5 bytes (20480) and 5000
// lines of 5 bytes (25000) scroll but are shown whole; one word of exactly 32768 bytes is still
// whole and has no note; the two longer texts are cut to 32768.
INSTANTIATE_TEST_SUITE_P(
    Table, BoxFit,
    ::testing::Values(
        FitCase{"ShortValue", Which::Value, [] { return std::string("42"); }, false, 2},
        FitCase{"TwentyKilobytesOfWords", Which::Value, [] { return Repeated("word ", 4096); },
                true, 4096 * 5},
        FitCase{"FiveThousandLines", Which::Value, [] { return Repeated("line\n", 5000); }, true,
                5000 * 5},
        FitCase{"OneWordAtTheLimit", Which::Value, [] { return Filled(32 * 1024, 'x'); }, true,
                32 * 1024},
        FitCase{"TenMegabytes", Which::Value, [] { return Filled(10 << 20, 'v'); }, true,
                32 * 1024},
        FitCase{"ShortError", Which::Error, [] { return std::string("Failed"); }, false, 7},
        FitCase{"HundredKilobyteError", Which::Error,
                [] { return "'" + Filled(100 * 1024, 'e') + "' is not a valid integer value"; },
                true, 32 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C in either box, the focus on OK or in the text: the caption, an
// empty line and the whole text (the value as given up to its NUL, "&" and
// tabs as they are, none of a long text cut; the error with its period); with
// a part of the text selected, that part as shown. Enter still closes the box.
enum class CopyFrom { Button, Text, Selection };
struct CopyCase {
  const char* name;
  Which which;
  // Called once per case; the result goes both to the box and to `copied`, so that the expected
  // text can be derived from the input.
  std::function<std::string()> make;
  CopyFrom from;
  // What the clipboard holds after the caption and the empty line; for a
  // selection, the whole of it.
  std::function<std::string(const std::string& text)> copied;
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class BoxCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(BoxCopy, CtrlCCopiesTheCaptionAndTheWholeTextOrTheSelection) {
  const CopyCase& c = GetParam();
  const std::string text = c.make();
  // Overwrites what an earlier case left, so that a box that copies nothing cannot pass on an old
  // clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  bool closedByReturn = false;
  WhenModalIsUp([&](QWidget* box) {
    auto* view = box->findChild<QPlainTextEdit*>("text");
    ASSERT_NE(view, nullptr);
    // The keys go to the box once the platform has made it the active window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    // The text takes the focus by a click, or from the keyboard alone by Tab.
    if (c.from == CopyFrom::Text)
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    // The focus is on the OK button at first, so a single Tab must move it to the text; the check
    // below confirms that.
    if (c.from == CopyFrom::Selection) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (c.from != CopyFrom::Button) {
      EXPECT_EQ(QApplication::focusWidget(), view);
    }
    if (c.from == CopyFrom::Selection) {
      // Ctrl+Home puts the cursor before the first character, and five Shift+Right steps select
      // five characters as shown: "Value" of "Value:  42" without the &, and "Faile" of "Failed
      // here".
      QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
      for (int i = 0; i < 5; ++i) QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    }
    // The focused widget is looked up for each key, since it is the button in some cases and the
    // text view in the others; both must copy on Ctrl+C and close on Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    closedByReturn = !box->isVisible();
    // If Return did not close the box, it is rejected here: the modal loop would otherwise never
    // end, and the test would hang instead of failing.
    if (!closedByReturn) static_cast<QDialog*>(box)->reject();
  });
  if (c.which == Which::Value)
    ShowMessage(text);
  else
    Application->ShowException(EConvertError(text));

  // A selection is copied alone; otherwise the caption and an empty line come first, so "42" is
  // expected as the title, two line breaks and "42".
  const std::string expected = c.from == CopyFrom::Selection
                                   ? c.copied(text)
                                   : Application->Title() + "\n\n" + c.copied(text);
  const std::string clipboard = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(clipboard.size(), expected.size());
  // Compared inside EXPECT_TRUE so that a mismatch prints only the first 200 bytes instead of two
  // texts of about 100 kilobytes. The sizes checked above show whether a text was cut.
  EXPECT_TRUE(clipboard == expected) << clipboard.substr(0, 200);
  EXPECT_TRUE(closedByReturn);
}

// For values that must reach the clipboard unchanged. 20000 times "word " is 100000 bytes, all of
// them copied although the box shows only the first 32768.
const auto kAsGiven = [](const std::string& text) { return text; };

INSTANTIATE_TEST_SUITE_P(
    Table, BoxCopy,
    ::testing::Values(
        CopyCase{"ValueFromTheButton", Which::Value,
                 [] { return std::string("&Value:\t42 <&&>\0hidden", 22); }, CopyFrom::Button,
                 [](const std::string&) { return std::string("&Value:\t42 <&&>"); }},
        CopyCase{"ValueFromTheText", Which::Value, [] { return std::string("42"); }, CopyFrom::Text,
                 kAsGiven},
        CopyCase{"ValueLongerThanShown", Which::Value, [] { return Repeated("word ", 20000); },
                 CopyFrom::Button, kAsGiven},
        CopyCase{"ValueSelection", Which::Value, [] { return std::string("&Value:\t42"); },
                 CopyFrom::Selection, [](const std::string&) { return std::string("Value"); }},
        CopyCase{"ErrorFromTheButton", Which::Error,
                 [] { return std::string("no such table: zorud21"); }, CopyFrom::Button,
                 [](const std::string& text) { return text + "."; }},
        CopyCase{"ErrorLongerThanShown", Which::Error,
                 [] { return "'" + Filled(100 * 1024, 'e') + "' is not a valid integer value"; },
                 CopyFrom::Text, [](const std::string& text) { return text + "."; }},
        CopyCase{"ErrorSelection", Which::Error, [] { return std::string("Failed here"); },
                 CopyFrom::Selection, [](const std::string&) { return std::string("Faile"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InformationBoxHook, ReplacesTheBoxForTests) {
  std::vector<std::string> shown;
  // The view is copied into a string at once, since the text behind it need not outlive the call.
  SetShowMessageHookForTesting([&](std::string_view t) { shown.emplace_back(t); });
  ShowMessage("value");
  // The hook holds a reference to the local `shown`, so it is taken out before the test ends;
  // otherwise a later ShowMessage would write to a dead vector.
  SetShowMessageHookForTesting({});
  EXPECT_EQ(shown, std::vector<std::string>{"value"});
}

}  // namespace

}  // namespace iv
