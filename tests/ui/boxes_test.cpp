// The real error box and information box on Qt's offscreen platform: each is
// inspected while it is up and then closed the way a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "TestComponents.h"
#include "core/Errors.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "ui/Title.h"

namespace {

// Waits on the event loop for the next modal box, hands it to `inspect`,
// which must close it.
void WhenModalIsUp(std::function<void(QWidget*)> inspect) {
  // Set up before the call that opens the box, because that call is still waiting when the
  // inspection runs from its event loop.
  QTimer::singleShot(10, [inspect] {
    // No modal widget yet means the box is not up, so another 10 ms round is started; `inspect`
    // runs once, for the first modal widget found.
    if (QWidget* box = QApplication::activeModalWidget())
      inspect(box);
    else
      WhenModalIsUp(inspect);
  });
}

TEST(ApplicationTitle, ComesFromTheProgramFileName) {
  // The first check ties the title to the rule for file names, the second pins the literal result,
  // so the two sides cannot be wrong together unnoticed.
  EXPECT_EQ(Application->Title(), ApplicationTitle(ProgramFileName()));
  EXPECT_EQ(Application->Title(), "ui_test");  // the test program's own file name
}

TEST(ErrorBox, ShowsTheTextWithItsPeriodAndRestoresTheFocus) {
  auto form = std::make_unique<TTestForm>(nullptr, "TMainWindow");
  form->ShowAtStoredBounds();
  form->activateWindow();
  // The focus can only be given back to a window that was active; if activation fails, the test
  // ends here, before a box is opened.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Put on a known control by hand, so that the last checks can tell whether the focus came back
  // to the same place.
  form->Button2->setFocus();

  // Plain copies of what the box showed, since the expectations run after it has closed. Each
  // default differs from the value expected below, so an inspection that did not fill them in
  // fails the test.
  struct Seen {
    QString caption, text, accessibleName;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    bool formBlocked = false;
  } seen;
  WhenModalIsUp([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    // The last value compares Qt's current modal window with the box's own window: only when they
    // match is it this box that keeps input from the form.
    seen = {box->windowTitle(),
            box->text(),
            box->accessibleName(),
            box->icon(),
            static_cast<int>(box->buttons().size()),
            box->textFormat(),
            box->windowModality(),
            QGuiApplication::modalWindow() == box->windowHandle()};
    // Return presses the box's button, which ends the box and lets ShowException go on to return.
    QTest::keyClick(box, Qt::Key_Return);
  });
  // The message ends in "t", so the box is expected to add a period to it.
  Application->ShowException(EDatabaseError("Table zorud21 does not exist"));

  EXPECT_EQ(seen.caption.toStdString(), Application->Title());
  EXPECT_EQ(seen.accessibleName.toStdString(), Application->Title());
  EXPECT_EQ(seen.text, "Table zorud21 does not exist.");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, 1);
  // As plain text, a "<" or "&" in an error message shows as typed instead of being read as
  // markup.
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  EXPECT_TRUE(seen.formBlocked);
  // The window system may hand the focus back only after the box has closed, so this runs the
  // event loop until Button2 has it instead of looking once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form->Button2; }));
  EXPECT_EQ(QApplication::activeWindow(), form.get());
}

enum class CloseBy { Return, Escape, Click };
// googletest finds this by the argument's namespace and uses it to name the parameter in its
// reports.
void PrintTo(CloseBy c, std::ostream* os) {
  *os << (c == CloseBy::Return ? "Return" : c == CloseBy::Escape ? "Escape" : "Click");
}

class InformationBox : public ::testing::TestWithParam<CloseBy> {};

TEST_P(InformationBox, ShowsTheTextAndClosesByEnterEscapeOrClick) {
  struct Seen {
    QString caption, html, accessibleText;
    bool okIsDefault = false;
    int buttons = 0;
    int pixmapLabels = 0;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint centre;
  } seen;
  const CloseBy closeBy = GetParam();
  // `closeBy` is captured by value and `seen` by reference; `seen` outlives the box because
  // ShowMessage below returns only after the box is closed.
  WhenModalIsUp([&seen, closeBy](QWidget* box) {
    // "text" and "OK" are Qt object names here, not visible text; what the button shows is
    // compared separately below.
    auto* label = box->findChild<QLabel*>("text");
    auto* ok = box->findChild<QPushButton*>("OK");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(ok, nullptr);
    seen.caption = box->windowTitle();
    seen.html = label->text();
    seen.accessibleText = label->accessibleName();
    seen.okIsDefault = ok->isDefault() && ok->text() == "OK";
    seen.buttons = static_cast<int>(box->findChildren<QPushButton*>().size());
    // Counts labels that carry a picture; zero of them means the box has no icon.
    for (QLabel* l : box->findChildren<QLabel*>())
      if (!l->pixmap().isNull()) ++seen.pixmapLabels;
    seen.modality = box->windowModality();
    // Taken with the window frame, so that the whole window is what must be centred.
    seen.centre = box->frameGeometry().center();
    switch (closeBy) {
      case CloseBy::Return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
      case CloseBy::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
      case CloseBy::Click:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    }
  });
  // The length 22 keeps the NUL and "hidden" in the string (15 characters, the NUL, then 6);
  // without it the literal would end at the NUL and the cut would go untested.
  ShowMessage(std::string("&Value:\t42 <&&>\0hidden", 22));

  EXPECT_EQ(seen.caption.toStdString(), Application->Title());
  // "&V" becomes an underlined V and "&&" one ampersand. "Value:" fills six columns, so the tab
  // adds two spaces to reach column 8.
  EXPECT_EQ(seen.html, "<div style=\"white-space:pre-wrap\"><u>V</u>alue:  42 &lt;&amp;&gt;</div>");
  EXPECT_EQ(seen.accessibleText, "Value:  42 <&>");
  EXPECT_TRUE(seen.okIsDefault);
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_EQ(seen.pixmapLabels, 0);
  EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // The distance is the sum of the x and y offsets; 2 leaves one pixel of rounding in each
  // direction.
  EXPECT_LE((seen.centre - screenCentre).manhattanLength(), 2);
}

INSTANTIATE_TEST_SUITE_P(CloseBy, InformationBox,
                         ::testing::Values(CloseBy::Return, CloseBy::Escape, CloseBy::Click));

TEST(InformationBoxLayout, WrapsLongTextToHalfTheScreenWidth) {
  std::string text;
  // 200 times five characters gives 1000, far more than one line can hold.
  for (int i = 0; i < 200; ++i) text += "word ";
  int labelWidth = 0;
  int labelHeight = 0;
  int lineHeight = 0;
  WhenModalIsUp([&](QWidget* box) {
    auto* label = box->findChild<QLabel*>("text");
    labelWidth = label->width();
    labelHeight = label->height();
    lineHeight = label->fontMetrics().height();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  ShowMessage(text);
  const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
  EXPECT_LE(labelWidth, half);
  // The lower bound shows that the lines use the width allowed; a box that wrapped much too early
  // would pass the upper bound alone.
  EXPECT_GT(labelWidth, half - 60);
  EXPECT_GT(labelHeight, 3 * lineHeight);  // broken into several lines
}

TEST(InformationBoxHook, ReplacesTheBoxForTests) {
  std::vector<std::string> shown;
  // With the hook set, ShowMessage opens no box, so nothing here has to close one.
  SetShowMessageHookForTesting([&](std::string_view t) { shown.emplace_back(t); });
  ShowMessage("value");
  // Cleared before the test ends, because the hook refers to the local `shown`.
  SetShowMessageHookForTesting({});
  EXPECT_EQ(shown, std::vector<std::string>{"value"});
}

}  // namespace
