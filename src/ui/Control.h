#pragma once
// TControl: what a form needs of a control it contains: bounds in the form's
// client area, tab order, and the widget that shows it.

class QWidget;
class TForm;

class TControl {
 public:
  explicit TControl(QWidget& widget) : widget_(widget) {}
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Makes the control a child of `form`'s client area (null: of nothing).
  void SetParent(TForm* form);
  TForm* Parent() const { return parent_; }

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

  QWidget& Widget() const { return widget_; }

 private:
  QWidget& widget_;
  TForm* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 75;
  int height_ = 25;
  int tabOrder_ = -1;
  bool tabStop_ = true;
};

// v * multiplier / divisor, rounded half away from zero.
int MulDiv(int v, int multiplier, int divisor);
