#pragma once
// TControl: a control that a window contains: bounds in its parent's client
// area, tab order, and the native control that shows it. A control talks to
// its parent only through TControlParent, and is the one owner of its native
// control: that lives exactly as long as the control, and a parent never frees it.

#include <memory>

#include "ui/Native.h"

namespace iv {

class TControl;

// What a control needs of the window it is placed in.
class TControlParent {
 public:
  // The native window that the controls are shown in.
  virtual TNativeForm& NativeParent() const = 0;
  // The control has become a child, or is no longer one.
  virtual void InsertControl(TControl& control) = 0;
  virtual void RemoveControl(TControl& control) = 0;
  // A child's bounds or tab order has changed.
  virtual void ControlsChanged() = 0;

 protected:
  ~TControlParent() = default;
};

class TControl {
 public:
  explicit TControl(std::unique_ptr<TNativeControl> native);
  // Leaves the parent, then frees the native control.
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Makes the control a child of `parent`'s client area (null: of nothing).
  // A parent takes every child out again before its native window goes.
  void SetParent(TControlParent* parent);
  TControlParent* Parent() const { return parent_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  void SetBounds(int left, int top, int width, int height);
  // Bounds multiplied by multiplier / divisor, rounded.
  void ScaleBy(int multiplier, int divisor);

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool stop);

  // The native control, for the native part and its tests.
  TNativeControl& Native() const { return *native_; }

 private:
  TBounds Bounds() const { return {left_, top_, width_, height_}; }

  std::unique_ptr<TNativeControl> native_;
  TControlParent* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 75;
  int height_ = 25;
  int tabOrder_ = -1;
  bool tabStop_ = true;
};

// v * multiplier / divisor, rounded half away from zero.
int MulDiv(int v, int multiplier, int divisor);

}  // namespace iv
