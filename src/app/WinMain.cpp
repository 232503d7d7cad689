// The program on Windows: the application object, the regional settings of
// the user's locale (read again whenever Windows announces a change of
// them), and the main window TForm1. The arguments are not read.

#include <windows.h>

#include <clocale>

#include "Unit1.h"
#include "app/EntryPoint.h"
#include "platform/Locale.h"
#include "platform/ProgramPath.h"
#include "ui/Application.h"

using namespace iv;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The C library's character classes by the user's locale, by whose rules
  // the title is lowered.
  std::setlocale(LC_CTYPE, "");
  TApplication application(ProgramFileName());
  ApplyRegionalSettings();
  application.SetOnRegionalSettingsChanged(&ApplyRegionalSettings);
  return RunApplication(Form1);
}
