#include "ui/Control.h"

#include <QWidget>

namespace iv {

int MulDiv(int v, int multiplier, int divisor) {
  const long long p = static_cast<long long>(v) * multiplier;
  const long long half = divisor / 2;
  return static_cast<int>(p >= 0 ? (p + half) / divisor : (p - half) / divisor);
}

TControl::TControl(std::unique_ptr<QWidget> widget) : widget_(std::move(widget)) {
  widget_->setGeometry(left_, top_, width_, height_);
}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TControlParent* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(*this);
  parent_ = parent;
  widget_->setParent(parent ? parent->ClientArea() : nullptr);
  widget_->setGeometry(left_, top_, width_, height_);
  if (parent) {
    parent->InsertControl(*this);
    widget_->show();  // shown along with the window
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  widget_->setGeometry(left_, top_, width_, height_);
  if (parent_) parent_->ControlsChanged();
}

void TControl::ScaleBy(int multiplier, int divisor) {
  SetBounds(MulDiv(left_, multiplier, divisor), MulDiv(top_, multiplier, divisor),
            MulDiv(width_, multiplier, divisor), MulDiv(height_, multiplier, divisor));
}

void TControl::SetTabOrder(int order) {
  tabOrder_ = order;
  if (parent_) parent_->ControlsChanged();
}

void TControl::SetTabStop(bool stop) {
  tabStop_ = stop;
  widget_->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  if (parent_) parent_->ControlsChanged();
}

}  // namespace iv
