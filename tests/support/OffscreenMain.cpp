// Runs window tests on Qt's offscreen platform under one application object.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ProgramPath.h"
#include "ui/Application.h"

using namespace iv;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TApplication application(ProgramFileName());
  return RUN_ALL_TESTS();
}
