#include "ui/Control.h"

#include <QWidget>

#include "ui/Form.h"

int MulDiv(int v, int multiplier, int divisor) {
  const long long p = static_cast<long long>(v) * multiplier;
  const long long half = divisor / 2;
  return static_cast<int>(p >= 0 ? (p + half) / divisor : (p - half) / divisor);
}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(*this);
}

void TControl::SetParent(TForm* form) {
  if (form == parent_) return;
  if (parent_) parent_->RemoveControl(*this);
  parent_ = form;
  widget_.setParent(form ? form->ClientArea() : nullptr);
  widget_.setGeometry(left_, top_, width_, height_);
  if (form) {
    form->InsertControl(*this);
    widget_.show();  // shown along with the form
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  widget_.setGeometry(left_, top_, width_, height_);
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
  widget_.setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
  if (parent_) parent_->ControlsChanged();
}
