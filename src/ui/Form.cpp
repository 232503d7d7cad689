#include "ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

#include "core/Errors.h"
#include "core/Text.h"
#include "stored/Reader.h"
#include "stored/Resources.h"
#include "stored/StoredText.h"

namespace iv {

TForm::TForm(TComponent* owner)
    : QWidget(nullptr), TComponent(owner), scroll_(new QScrollArea(this)), client_(new QWidget) {
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(client_);
  scroll_->viewport()->setAutoFillBackground(false);
  client_->setAutoFillBackground(false);
  SetColor(QApplication::palette().color(QPalette::Button));
  ApplyFont();
  ApplyBounds();
}

TForm::~TForm() {
  MarkDestroying();
  if (host_) host_->FormDestroyed(*this);
  hide();
  destroy();  // the native window, with the controls' native windows inside it
  // The controls, the last first. One owned elsewhere is only taken out of the
  // window: no control's widget is left in the client area when it goes.
  while (!controls_.empty()) {
    TControl* control = controls_.back();
    auto* component = dynamic_cast<TComponent*>(control);
    if (component && component->Owner() == this)
      DestroyComponent(component);
    else
      control->SetParent(nullptr);
    if (!controls_.empty() && controls_.back() == control) controls_.pop_back();
  }
  DestroyComponents();
}

void TForm::InitInheritedComponent(std::string_view className) {
  const std::string* text = FindResource(UpperCase(className));
  if (!text) throw EResNotFound("Resource " + std::string(className) + " not found");
  const StoredObject description = ParseStoredText(*text);
  ReadRootComponent(*this, description, [this](TComponent& child) {
    if (auto* control = dynamic_cast<TControl*>(&child)) control->SetParent(this);
  });
}

void TForm::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyBounds();
}

int TForm::ClientWidth() const { return width_ - frameWidth_; }
int TForm::ClientHeight() const { return height_ - frameHeight_; }
void TForm::SetClientWidth(int width) { SetBounds(left_, top_, width + frameWidth_, height_); }
void TForm::SetClientHeight(int height) { SetBounds(left_, top_, width_, height + frameHeight_); }

void TForm::ApplyBounds() {
  // move() places the outer frame of a window; the size is the inner size.
  // The events that Qt sends while this runs carry intermediate bounds.
  const QPoint position(left_, top_);
  const QSize size(std::max(1, width_ - frameWidth_), std::max(1, height_ - frameHeight_));
  applyingBounds_ = true;
  move(position);
  resize(size);
  applyingBounds_ = false;
}

// Once the window manager has framed the window, keep the stored outer size
// by taking the frame off the inner size once; afterwards follow what the user does.
void TForm::TrackFrame() {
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
  left_ = outer.x();
  top_ = outer.y();
  width_ = outer.width();
  height_ = outer.height();
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  const QString text = QString::fromStdString(caption_);
  setWindowTitle(text);
  setAccessibleName(text);
}

void TForm::SetColor(const QColor& color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, color_);
  setPalette(p);
  setAutoFillBackground(true);
}

void TForm::SetFont(const TFontSettings& font) {
  font_ = font;
  ApplyFont();
}

void TForm::ApplyFont() {
  // The stored face, or the nearest sans face the system has.
  QFont f(QString::fromStdString(font_.name));
  f.setStyleHint(QFont::SansSerif);
  const int pixels = font_.height < 0 ? -font_.height : font_.height;
  if (pixels > 0) f.setPixelSize(pixels);
  f.setBold(font_.bold);
  f.setItalic(font_.italic);
  f.setUnderline(font_.underline);
  f.setStrikeOut(font_.strikeOut);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, font_.color.isValid()
                                       ? font_.color
                                       : QApplication::palette().color(QPalette::WindowText));
  setPalette(p);
}

void TForm::ScaleBy(int multiplier, int divisor) {
  // The position stays: it is where the window opens on the screen.
  width_ = MulDiv(width_, multiplier, divisor);
  height_ = MulDiv(height_, multiplier, divisor);
  ApplyBounds();
  font_.height = MulDiv(font_.height, multiplier, divisor);
  ApplyFont();
  for (TControl* c : controls_) c->ScaleBy(multiplier, divisor);
}

void TForm::Loaded() {
  TComponent::Loaded();
  const QScreen* s = screen();
  const int dpi = s ? qRound(s->logicalDotsPerInch()) : pixelsPerInch_;
  if (pixelsPerInch_ > 0 && dpi > 0 && dpi != pixelsPerInch_) {
    ScaleBy(dpi, pixelsPerInch_);
    pixelsPerInch_ = dpi;
  }
  ControlsChanged();
}

std::vector<TControl*> TForm::TabOrderedControls() const {
  std::vector<TControl*> ordered = controls_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return ordered;
}

void TForm::InsertControl(TControl& control) {
  controls_.push_back(&control);
  if (control.TabOrder() < 0) control.SetTabOrder(static_cast<int>(controls_.size()) - 1);
  ControlsChanged();
}

void TForm::RemoveControl(TControl& control) {
  std::erase(controls_, &control);
  if (!IsDestroying()) ControlsChanged();
}

void TForm::ControlsChanged() {
  // The client area is at least as large as the controls need, so that the
  // window scrolls when it is made smaller.
  int right = 0;
  int bottom = 0;
  for (const TControl* c : controls_) {
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  client_->setMinimumSize(right, bottom);
  const std::vector<TControl*> ordered = TabOrderedControls();
  for (std::size_t i = 1; i < ordered.size(); ++i)
    QWidget::setTabOrder(&ordered[i - 1]->Widget(), &ordered[i]->Widget());
}

void TForm::CreateHandle() {
  ApplyBounds();
  winId();
}

void TForm::ShowAtStoredBounds() {
  ApplyBounds();
  showNormal();
}

bool TForm::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowActivate:
      if (!activated_) {
        // The first activation focuses the first control in tab order.
        activated_ = true;
        for (TControl* c : TabOrderedControls()) {
          QWidget& w = c->Widget();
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

void TForm::closeEvent(QCloseEvent* e) {
  // Nothing vetoes closing; the host decides what closing means.
  e->accept();
  if (host_) host_->FormClosed(*this);
}

}  // namespace iv
