// The text box on Qt: a dialog with a read-only text view.
#include "ui/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <new>

#include "ui/qt/ModalBox.h"

namespace iv {

namespace {

// Room left for a window manager's frame and title bar.
constexpr int kFrameAllowance = 48;
// A line longer than this is first measured by its beginning only.
constexpr qsizetype kMeasuredPrefix = 4096;

QRect ScreenArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The width of the longest line, unbroken, measured no further than `limit`.
int LongestLine(const QFontMetrics& metrics, const QString& text, int limit) {
  int widest = 0;
  qsizetype start = 0;
  while (start <= text.size() && widest < limit) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    const QStringView line = QStringView(text).mid(start, end - start);
    int width = metrics.horizontalAdvance(line.left(kMeasuredPrefix).toString());
    if (width < limit && line.size() > kMeasuredPrefix)
      width = metrics.horizontalAdvance(line.toString());
    widest = std::max(widest, width);
    start = end + 1;
  }
  return std::min(widest, limit);
}

// The height of the document's text broken to `width`, laying out line after
// line only until `limit` is passed.
int HeightUpTo(const QTextDocument& document, const QFont& font, int width, int limit) {
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  qreal height = 0;
  for (QTextBlock block = document.firstBlock(); block.isValid() && height <= limit;
       block = block.next()) {
    QTextLayout layout(block.text(), font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && height <= limit;
         line = layout.createLine()) {
      line.setLineWidth(width);
      height += line.height();
    }
    layout.endLayout();
  }
  return static_cast<int>(std::ceil(height));
}

QPlainTextEdit* MakeTextView(QWidget* parent, const MessageText& text) {
  auto* view = new QPlainTextEdit(parent);
  view->setObjectName("text");
  view->setReadOnly(true);
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Tab or a click gives the text the focus, so that the keys can select in
  // it and scroll it; Enter and Escape still reach the box.
  view->setFocusPolicy(Qt::StrongFocus);
  view->setTabChangesFocus(true);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view->viewport()->setAutoFillBackground(false);
  view->viewport()->setCursor(Qt::IBeamCursor);
  view->document()->setDocumentMargin(0);
  view->setUndoRedoEnabled(false);
  QTextCursor cursor(view->document());
  QTextCharFormat plain;
  QTextCharFormat underlined;
  underlined.setFontUnderline(true);
  for (const TextRun& run : text.runs)
    cursor.insertText(QString::fromStdString(run.text), run.underline ? underlined : plain);
  view->setAccessibleName(QString::fromStdString(text.plain));
  return view;
}

// Ctrl+C in the box, wherever the focus is in it: the selection when there
// is one, else the caption and the whole text.
class CopyKey : public QObject {
 public:
  CopyKey(QObject* parent, QPlainTextEdit* view, std::string_view caption, std::string_view whole)
      : QObject(parent), view_(view), caption_(caption), whole_(whole) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool overriding = event->type() == QEvent::ShortcutOverride;
    if (!overriding && event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
      return QObject::eventFilter(watched, event);
    // The text view takes Ctrl+C for itself first: it comes here instead.
    event->accept();
    if (!overriding) Copy();
    return true;
  }

 private:
  void Copy() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return;
    if (view_->textCursor().hasSelection()) {
      view_->copy();
      return;
    }
    try {
      clipboard->setText(QString::fromStdString(CopiedBoxText(caption_, whole_)));
    } catch (const std::bad_alloc&) {
      QApplication::beep();  // a text too large to copy leaves the clipboard as it was
    }
  }

  QPlainTextEdit* view_;
  std::string_view caption_;
  std::string_view whole_;
};

}  // namespace

void ShowTextBox(std::string_view caption, BoxIcon icon, const MessageText& text,
                 std::string_view whole) {
  const QString qCaption =
      QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  const QString plain = QString::fromStdString(text.plain);

  QDialog box;
  box.setWindowTitle(qCaption);
  box.setAccessibleName(qCaption);
  box.setAccessibleDescription(plain);
  box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                     Qt::WindowCloseButtonHint);

  QPlainTextEdit* view = MakeTextView(&box, text);
  auto* copyKey = new CopyKey(&box, view, caption, whole);
  box.installEventFilter(copyKey);
  view->installEventFilter(copyKey);

  QLabel* note = nullptr;
  if (text.shownBytes < text.totalBytes) {
    note = new QLabel(QString::fromStdString(NotShownNote(text.shownBytes, text.totalBytes)), &box);
    note->setObjectName("notShown");
    note->setWordWrap(true);
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), &box);
  ok->setObjectName("OK");
  ok->setAccessibleName(QStringLiteral("OK"));
  ok->setDefault(true);  // Enter; Escape rejects the dialog, which closes it the same way
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

  auto* content = new QHBoxLayout;
  if (icon == BoxIcon::Stop) {
    auto* image = new QLabel(&box);
    image->setObjectName("icon");
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    image->setPixmap(
        box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box).pixmap(size, size));
    image->setAlignment(Qt::AlignTop);
    content->addWidget(image, 0, Qt::AlignTop);
  }
  auto* column = new QVBoxLayout;
  column->addWidget(view);
  if (note) column->addWidget(note);
  content->addLayout(column);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(&box);
  layout->addLayout(content);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Width: the longest line, at most half the screen less what the icon takes.
  const QRect area = ScreenArea();
  const QMargins margins = layout->contentsMargins();
  const int iconWidth = icon == BoxIcon::Stop ? content->itemAt(0)->sizeHint().width() +
                                                    std::max(0, content->spacing())
                                              : 0;
  const int maxWidth = std::max(1, area.width() / 2 - iconWidth);
  const int ideal = LongestLine(view->fontMetrics(), plain, maxWidth) + 1;
  int width = std::clamp(ideal, 1, maxWidth);

  // Height: the text broken to that width, at most what the screen leaves
  // beside the frame, the margins, the note and the button.
  const int spacing = std::max(0, layout->spacing());
  int chrome =
      kFrameAllowance + margins.top() + margins.bottom() + spacing + ok->sizeHint().height();
  if (note) {
    note->setFixedWidth(width);
    chrome += std::max(0, column->spacing()) + note->heightForWidth(width);
  }
  const int maxHeight = std::max(view->fontMetrics().lineSpacing(), area.height() - chrome);
  const int height = HeightUpTo(*view->document(), view->font(), width, maxHeight);
  if (height > maxHeight) {
    // The rest is reached with a scroll bar, inside the same width.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int bar = view->verticalScrollBar()->sizeHint().width();
    width = std::max(1, std::min(width, maxWidth - bar));
    view->setFixedSize(width + bar, maxHeight);
  } else {
    // Measured as the view lays it out: no line is left below the view.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedSize(width, std::max(1, height));
  }
  if (note) note->setFixedWidth(view->width());
  box.adjustSize();
  box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  ok->setFocus();

  ExecModal(box);
}

}  // namespace iv
