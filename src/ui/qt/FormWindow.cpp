// The native form on Qt: a top-level widget with a scroll area around the
// client area that the buttons are shown in.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/MessageText.h"
#include "ui/Native.h"
#include "ui/qt/IconName.h"
#include "ui/qt/Widgets.h"

namespace iv {

namespace {

class QtForm final : public QWidget, public TNativeForm {
 public:
  explicit QtForm(TForm& form) : form_(form), scroll_(new QScrollArea(this)), client_(new QWidget) {
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(client_);
    scroll_->viewport()->setAutoFillBackground(false);
    client_->setAutoFillBackground(false);
  }

  QWidget* ClientArea() const { return client_; }
  QScrollArea* ScrollArea() const { return scroll_; }

  void SetBounds(const TBounds& outer) override {
    outer_ = outer;
    ApplyBounds();
  }
  int FrameWidth() const override { return frameWidth_; }
  int FrameHeight() const override { return frameHeight_; }

  void SetCaption(const std::string& caption) override {
    const QString text = QString::fromStdString(caption);
    setWindowTitle(text);
    setAccessibleName(text);
  }

  void SetColor(TColor color) override {
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(color));
    setPalette(p);
    setAutoFillBackground(true);
  }

  void SetFont(const TFontSettings& font) override {
    // The stored face, or the nearest sans face the system has.
    QFont f(QString::fromStdString(font.name));
    f.setStyleHint(QFont::SansSerif);
    const int pixels = font.height < 0 ? -font.height : font.height;
    if (pixels > 0) f.setPixelSize(pixels);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(font.color));
    setPalette(p);
  }

  void SetControlsLayout(int right, int bottom, const std::vector<TControl*>& tabOrder) override {
    client_->setMinimumSize(right, bottom);
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
      QWidget::setTabOrder(&ControlWidget(*tabOrder[i - 1]), &ControlWidget(*tabOrder[i]));
  }

  int ScreenPixelsPerInch() const override {
    const QScreen* s = screen();
    return s ? qRound(s->logicalDotsPerInch()) : 0;
  }

  void CreateHandle() override {
    ApplyBounds();
    winId();
  }

  void ShowNormal() override {
    ApplyBounds();
    showNormal();
  }

  void SetIconText(const std::string& text) override {
    SetIconName(*this, QString::fromStdString(text));
  }

  void Close() override { close(); }

  void DestroyHandle() override {
    hide();
    destroy();  // the native window, with the controls' native windows inside it
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::WindowActivate:
        if (!activated_) {
          // The first activation focuses the first control in tab order.
          activated_ = true;
          for (TControl* c : form_.TabOrderedControls()) {
            QWidget& w = ControlWidget(*c);
            if (c->TabStop() && w.isEnabled() && w.isVisible()) {
              w.setFocus(Qt::TabFocusReason);
              break;
            }
          }
        }
        break;
      case QEvent::Resize:
        scroll_->setGeometry(0, 0, width(), height());
        TrackFrame();
        break;
      case QEvent::Move:
      case QEvent::Show:
        TrackFrame();
        break;
      default:
        break;
    }
    return QWidget::event(e);
  }

  void closeEvent(QCloseEvent* e) override {
    // Nothing vetoes closing; the form's host decides what closing means.
    e->accept();
    form_.NativeClosed();
  }

 private:
  void ApplyBounds() {
    // move() places the outer frame of a window; the size is the inner size.
    // The events that Qt sends while this runs carry intermediate bounds.
    const QPoint position(outer_.left, outer_.top);
    const QSize size(std::max(1, outer_.width - frameWidth_),
                     std::max(1, outer_.height - frameHeight_));
    applyingBounds_ = true;
    move(position);
    resize(size);
    applyingBounds_ = false;
  }

  // Once the window manager has framed the window, keep the stored outer size
  // by taking the frame off the inner size once; afterwards follow what the user does.
  void TrackFrame() {
    if (!isVisible() || applyingBounds_) return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const int fw = outer.width() - inner.width();
    const int fh = outer.height() - inner.height();
    if (!frameKnown_ && (fw != 0 || fh != 0)) {
      frameKnown_ = true;
      frameWidth_ = fw;
      frameHeight_ = fh;
      ApplyBounds();
      return;
    }
    outer_ = {outer.x(), outer.y(), outer.width(), outer.height()};
    form_.NativeBoundsChanged(outer.x(), outer.y(), outer.width(), outer.height());
  }

  TForm& form_;
  QScrollArea* scroll_;
  QWidget* client_;
  TBounds outer_;
  // Frame size of the window manager, once known.
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool frameKnown_ = false;
  bool applyingBounds_ = false;
  bool activated_ = false;
};

// A push button that Enter and Return click as Space does.
class PushButtonWidget : public QPushButton {
 public:
  PushButtonWidget() {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
      event->accept();
      click();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};

// The native button: the one owner of its push button.
class QtButton final : public TNativeControl {
 public:
  explicit QtButton(TButton& button) : widget_(std::make_unique<PushButtonWidget>()) {
    QObject::connect(widget_.get(), &QAbstractButton::clicked, [&button] { button.Click(); });
  }

  QPushButton& Widget() const { return *widget_; }

  void SetParent(TNativeForm* parent) override {
    widget_->setParent(parent ? static_cast<QtForm*>(parent)->ClientArea() : nullptr);
    widget_->setGeometry(bounds_.left, bounds_.top, bounds_.width, bounds_.height);
    if (parent) widget_->show();  // shown along with the window
  }

  void SetBounds(const TBounds& bounds) override {
    bounds_ = bounds;
    widget_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  }

  void SetTabStop(bool stop) override {
    widget_->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  }

  void SetCaption(const std::string& caption) override {
    widget_->setText(QString::fromStdString(caption));
    // What is shown: a single "&" marks the mnemonic and is not read out.
    widget_->setAccessibleName(QString::fromStdString(FormatMessageText(caption).plain));
  }

 private:
  std::unique_ptr<QPushButton> widget_;
  TBounds bounds_;
};

}  // namespace

std::unique_ptr<TNativeForm> MakeNativeForm(TForm& form) { return std::make_unique<QtForm>(form); }

std::unique_ptr<TNativeControl> MakeNativeButton(TButton& button) {
  return std::make_unique<QtButton>(button);
}

QWidget& FormWidget(const TForm& form) { return static_cast<QtForm&>(form.Native()); }
QWidget* FormClientArea(const TForm& form) {
  return static_cast<QtForm&>(form.Native()).ClientArea();
}
QScrollArea* FormScrollArea(const TForm& form) {
  return static_cast<QtForm&>(form.Native()).ScrollArea();
}
QWidget& ControlWidget(const TControl& control) {
  return static_cast<QtButton&>(control.Native()).Widget();
}
QPushButton& PushButtonOf(const TButton& button) {
  return static_cast<QtButton&>(button.Native()).Widget();
}

}  // namespace iv
