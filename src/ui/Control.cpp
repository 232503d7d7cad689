/*
 * Keeps a control's bounds, tab order and parent in step with its native control. Changes are
 * stored first, then passed to the native control where it needs them, and last reported to the
 * parent, which reads the new values back to lay out its client area.
 */
#include "ui/Control.h"

namespace iv {

// The product is formed in 64 bits so it cannot overflow, and half the divisor is added away from
// zero: -11 * 120 / 96 gives -1368 / 96, so -14. The divisor must be positive.
int MulDiv(int v, int multiplier, int divisor) {
  const long long p = static_cast<long long>(v) * multiplier;
  const long long half = divisor / 2;
  return static_cast<int>(p >= 0 ? (p + half) / divisor : (p - half) / divisor);
}

TControl::TControl(std::unique_ptr<TNativeControl> native) : native_(std::move(native)) {
  native_->SetBounds(Bounds());
}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TControlParent* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(*this);
  parent_ = parent;
  native_->SetParent(parent ? &parent->NativeParent() : nullptr);
  native_->SetBounds(Bounds());
  // Comes last because InsertControl may call SetTabOrder, which reports to parent_ and so needs
  // it set.
  if (parent) parent->InsertControl(*this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  native_->SetBounds(Bounds());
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
  native_->SetTabStop(stop);
  if (parent_) parent_->ControlsChanged();
}

}  // namespace iv
