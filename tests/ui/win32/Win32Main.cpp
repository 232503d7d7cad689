// Runs the Win32 window tests under one application object, in a display
// of their own (the test command starts one).
#include <gtest/gtest.h>

#include "platform/ProgramPath.h"
#include "ui/Application.h"

using namespace iv;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application(ProgramFileName());
  return RUN_ALL_TESTS();
}
