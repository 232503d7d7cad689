// The program: the application object, the regional settings of the user's
// locale, and the main window TForm1.

#include "Unit1.h"
#include "app/EntryPoint.h"
#include "core/FormatSettings.h"
#include "platform/Locale.h"
#include "ui/Application.h"

int main() {
  TApplication application;
  SetCurrentFormatSettings(platform::ReadRegionalSettings());
  return RunApplication(Form1);
}
