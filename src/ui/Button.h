#pragma once
// TButton: a push button on a form. It uses the form's font, takes the
// keyboard focus, is neither the default nor the cancel button, and is
// clicked by the mouse, Space, Enter or Return. Its widget belongs to it
// alone (see TControl); the native part draws and presses it.

#include <string>

#include "core/ClassInfo.h"
#include "core/Component.h"
#include "ui/Control.h"

namespace iv {

class TButton : public TComponent, public TControl {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

  // Runs the click handler inside the dispatch guard: an error it raises goes
  // to the application error handler.
  void Click();

 private:
  std::string caption_;
  TNotifyEvent onClick_;
};

}  // namespace iv
