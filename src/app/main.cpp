// The entry point: brings up the application, creates the main window, runs
// the event loop until the window is closed, and returns 0 in every case.

#include "Unit1.h"
#include "core/Errors.h"
#include "core/FormatSettings.h"
#include "platform/Locale.h"
#include "ui/Application.h"

int main() {
  TApplication application;
  SetCurrentFormatSettings(platform::ReadRegionalSettings());
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    // Not a framework error: shown as a framework error with an empty text.
    try {
      throw Exception("");
    } catch (const Exception& e) {
      Application->ShowException(e);
    }
  }
  return 0;
}
