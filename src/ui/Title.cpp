/*
 * Derives the title by narrowing a view of the file name, then copying it character by character
 * with the case changed.
 */
#include "ui/Title.h"

#include <cwctype>
#include <string_view>

#include "core/Utf8.h"

namespace iv {

namespace {
constexpr std::size_t kMaxFileName = 255;
#ifdef _WIN32
constexpr std::string_view kFolderSeparators = "\\/";
#else
constexpr std::string_view kFolderSeparators = "/";
#endif
}  // namespace

std::string ApplicationTitle(std::string_view fileName) {
  // Cut before the folders are removed, so the limit counts the folders too.
  std::string_view name = Utf8Prefix(fileName, kMaxFileName);
  if (auto slash = name.find_last_of(kFolderSeparators); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  // A name that starts with a dot gives an empty title.
  if (auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);

  std::string title;
  std::size_t pos = 0;
  bool first = true;
  while (pos < name.size()) {
    const std::size_t n = Utf8CharLength(name, pos);
    const long cp = Utf8CodePoint(name, pos);
    // Stray bytes have no code point to convert and are copied unchanged.
    if (first || cp < 0) {
      title.append(name.substr(pos, n));
    } else {
      AppendUtf8(title, static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(cp))));
    }
    first = false;
    pos += n;
  }
  return title;
}

}  // namespace iv
