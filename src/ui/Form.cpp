/*
 * Implements a top-level window that keeps its own bounds, caption, colour and font and mirrors
 * them to a native window. InitInheritedComponent fills the form from its stored description and
 * makes each control found there a child; Loaded then scales the result to the screen. Children
 * report changes through ControlsChanged, which recomputes the scroll extent and tab sequence.
 * User actions come back through NativeBoundsChanged and NativeClosed.
 */
#include "ui/Form.h"

#include <algorithm>

#include "core/Errors.h"
#include "core/Text.h"
#include "stored/Reader.h"
#include "stored/Resources.h"
#include "stored/StoredText.h"
#include "ui/Native.h"

namespace iv {

TForm::TForm(TComponent* owner) : TComponent(owner), native_(MakeNativeForm(*this)) {
  native_->SetColor(color_);
  native_->SetFont(font_);
  ApplyBounds();
}

TForm::~TForm() {
  MarkDestroying();
  // The host hears of it first, while the controls and the native window still exist.
  if (host_) host_->FormDestroyed(*this);
  native_->DestroyHandle();  // with the controls' native windows inside it
  // The controls, the last first. One owned elsewhere is only taken out of the
  // window: no control is left in the client area when it goes.
  while (!controls_.empty()) {
    TControl* control = controls_.back();
    // TControl and TComponent are unrelated bases, so this is a cast across; it gives null for a
    // control that is not a component.
    auto* component = dynamic_cast<TComponent*>(control);
    if (component && component->Owner() == this)
      DestroyComponent(component);
    else
      control->SetParent(nullptr);
    // Normally RemoveControl has taken the entry out by now. If it is still last, dropping it here
    // keeps the loop from running forever.
    if (!controls_.empty() && controls_.back() == control) controls_.pop_back();
  }
  DestroyComponents();
}

void TForm::InitInheritedComponent(std::string_view className) {
  const std::string* text = FindResource(UpperCase(className));
  if (!text) throw EResNotFound("Resource " + std::string(className) + " not found");
  const StoredObject description = ParseStoredText(*text);
  ReadRootComponent(*this, description, [this](TComponent& child) {
    // A child that is not a TControl fails the cast and gets no parent window.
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

// Client sizes are derived from the outer ones and not stored: with a frame width of 8,
// SetClientWidth(300) stores 308 and ClientWidth gives 300 again.
int TForm::ClientWidth() const { return width_ - native_->FrameWidth(); }
int TForm::ClientHeight() const { return height_ - native_->FrameHeight(); }
void TForm::SetClientWidth(int width) {
  SetBounds(left_, top_, width + native_->FrameWidth(), height_);
}
void TForm::SetClientHeight(int height) {
  SetBounds(left_, top_, width_, height + native_->FrameHeight());
}

void TForm::ApplyBounds() { native_->SetBounds({left_, top_, width_, height_}); }

// Only records the values; applying them would send the native window bounds it already has.
void TForm::NativeBoundsChanged(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TForm::Close() { native_->Close(); }

void TForm::NativeClosed() {
  if (host_) host_->FormClosed(*this);
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  native_->SetCaption(caption_);
}

void TForm::SetColor(TColor color) {
  color_ = color;
  native_->SetColor(color_);
}

void TForm::SetFont(const TFontSettings& font) {
  font_ = font;
  native_->SetFont(font_);
}

void TForm::ScaleBy(int multiplier, int divisor) {
  // The position stays: it is where the window opens on the screen.
  width_ = MulDiv(width_, multiplier, divisor);
  height_ = MulDiv(height_, multiplier, divisor);
  ApplyBounds();
  font_.height = MulDiv(font_.height, multiplier, divisor);
  native_->SetFont(font_);
  // Each child's SetBounds calls ControlsChanged on this form, which reads controls_ but does not
  // alter it, so the loop stays valid.
  for (TControl* c : controls_) c->ScaleBy(multiplier, divisor);
}

void TForm::Loaded() {
  TComponent::Loaded();
  const int dpi = native_->ScreenPixelsPerInch();
  // A layout made for 96 on a screen of 120 grows from a width of 320 to 400. Storing the new
  // value afterwards keeps a second call from scaling again.
  if (pixelsPerInch_ > 0 && dpi > 0 && dpi != pixelsPerInch_) {
    ScaleBy(dpi, pixelsPerInch_);
    pixelsPerInch_ = dpi;
  }
  ControlsChanged();
}

std::vector<TControl*> TForm::TabOrderedControls() const {
  std::vector<TControl*> ordered = controls_;
  // The sort is stable, so controls with equal tab orders stay in the order they were added.
  std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return ordered;
}

void TForm::InsertControl(TControl& control) {
  controls_.push_back(&control);
  // A control without a tab order goes to the end: the third child gets 2.
  if (control.TabOrder() < 0) control.SetTabOrder(static_cast<int>(controls_.size()) - 1);
  ControlsChanged();
}

void TForm::RemoveControl(TControl& control) {
  std::erase(controls_, &control);
  // During destruction the native window is already gone, so no new layout is sent to it.
  if (!IsDestroying()) ControlsChanged();
}

void TForm::ControlsChanged() {
  // The client area is at least as large as the controls need, so that the
  // window scrolls when it is made smaller.
  int right = 0;
  // Both extents start at 0, so a form without controls asks for no scroll area.
  int bottom = 0;
  for (const TControl* c : controls_) {
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  native_->SetControlsLayout(right, bottom, TabOrderedControls());
}

void TForm::CreateHandle() {
  ApplyBounds();
  native_->CreateHandle();
}

void TForm::ShowAtStoredBounds() {
  ApplyBounds();
  native_->ShowNormal();
}

void TForm::SetIconText(const std::string& text) { native_->SetIconText(text); }

}  // namespace iv
