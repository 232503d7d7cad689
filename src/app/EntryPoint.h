#pragma once
// The entry point's algorithm, apart from main() so that it can be tried
// with other main windows: create the main window, run the event loop until
// it is closed, show an error that escapes before the loop runs, return 0.

#include "core/Errors.h"
#include "ui/Application.h"

namespace iv {

template <class TMainForm>
int RunApplication(TMainForm*& mainForm) {
  try {
    Application->Initialize();
    Application->CreateForm(mainForm);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    // Not a framework error: shown as a framework error with an empty text.
    Application->ShowException(Exception(""));
  }
  return 0;
}

}  // namespace iv
