#pragma once
// TFormHost: what a form tells whoever runs it (the application), so that a
// form needs to know nothing of the application object.

namespace iv {

class TForm;

class TFormHost {
 public:
  // The user has closed the window.
  virtual void FormClosed(TForm& form) = 0;
  // The form is being destroyed: forget it.
  virtual void FormDestroyed(TForm& form) = 0;

 protected:
  ~TFormHost() = default;
};

}  // namespace iv
