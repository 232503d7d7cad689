// Numbers as text do not follow the C library's locale of the process
// (Linux: a POSIX locale built for the test).

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/FormatSettings.h"
#include "core/NumberText.h"

namespace iv {

namespace {

// Qt sets the process locale from the environment, so printf-style output
// would use the user's radix character. A locale whose radix is two bytes
// ("\u066B") is built into a temporary folder with localedef.
TEST(FloatToText, IgnoresTheProcessNumericLocale) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("iv_locale_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path source = folder / "numeric.src";
  std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"<U066B>\"\nthousands_sep \"\"\n"
                           "grouping -1\nEND LC_NUMERIC\n";
  const std::string command = "localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                              (folder / "xx_XX.UTF-8").string() + "' >/dev/null 2>&1";
  (void)std::system(command.c_str());
  ::setenv("LOCPATH", folder.c_str(), 1);
  const bool set = std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr;
  const std::string plain = FloatToText(234.5, FormatSettings{});
  const std::string scientific = FloatToText(-1.5E-7, FormatSettings{});
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(folder);
  if (!set) GTEST_SKIP() << "localedef could not build a test locale";
  EXPECT_EQ(plain, "234.5");
  EXPECT_EQ(scientific, "-1.5E-7");
}

}  // namespace

}  // namespace iv
