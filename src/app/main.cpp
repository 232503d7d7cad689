// The program: the command line, the application object, the regional
// settings of the user's locale, and the main window TForm1. SIGTERM, SIGINT
// and SIGHUP close the window as its close button does.

#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "app/CommandLine.h"
#include "app/DisplayOpening.h"
#include "app/EntryPoint.h"
#include "core/FormatSettings.h"
#include "platform/Locale.h"
#include "platform/ProgramPath.h"
#include "ui/Application.h"
#include "ui/CloseSignals.h"

using namespace iv;

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  switch (ReadCommandLine(argc, argv)) {
    case CommandLineRequest::Help:
      return std::fputs(UsageText().c_str(), stdout), 0;
    case CommandLineRequest::Version:
      return std::fputs(VersionText().c_str(), stdout), 0;
    case CommandLineRequest::OpenWindow:
      break;
  }
  // Without any display Qt would end the process with a fatal error before a
  // box could be shown; say what is wrong instead.
  if (!CommandLineChoosesDisplay(argc, argv) && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY") &&
      !Set("QT_QPA_PLATFORM")) {
    std::fputs("issueview: there is no display to show the window on (DISPLAY is not set)\n",
               stderr);
    return 0;
  }
  DisplayOpening opening;
  // Qt takes its own options out of argc and argv; what is left is ignored.
  TApplication application(ProgramFileName(), argc, argv);
  opening.Opened();
  // Up to the teardown after the event loop: a signal there acts as it did before.
  const TCloseSignals closeSignals([&application] { application.RequestClose(); });
  std::fputs(IgnoredArgumentsText(argc, argv).c_str(), stderr);
  SetCurrentFormatSettings(ReadRegionalSettings());
  return RunApplication(Form1);
}
