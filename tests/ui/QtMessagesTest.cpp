// Qt's messages once the application object is made: the notice about a
// missing XDG_RUNTIME_DIR is dropped, every other message still reaches
// standard error.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>

namespace iv {

namespace {

struct MessageCase {
  const char* text;
  bool shown;
};

class QtMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(QtMessage, ReachesStandardErrorUnlessItIsTheRuntimeFolderNotice) {
  ::testing::internal::CaptureStderr();
  qWarning("%s", GetParam().text);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written.find(GetParam().text) != std::string::npos, GetParam().shown) << written;
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, QtMessage,
    ::testing::Values(
        MessageCase{"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'",
                    false},
        MessageCase{"QStandardPaths: wrong permissions on runtime directory /tmp/x, 0755 instead "
                    "of 0700",
                    true},
        MessageCase{"qt.qpa.xcb: could not connect to display :99", true},
        MessageCase{"Note: QStandardPaths: XDG_RUNTIME_DIR not set", true}));

}  // namespace

}  // namespace iv
