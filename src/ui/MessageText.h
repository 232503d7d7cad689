#pragma once
// The text of the information box, as it is shown.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace iv {

// A stretch of shown text, underlined or not.
struct TextRun {
  std::string text;
  bool underline = false;
  bool operator==(const TextRun&) const = default;
};

struct MessageText {
  std::vector<TextRun> runs;   // what is shown, in order; "\n" ends a line
  std::string plain;           // the same without the underlines: the accessible text
  std::size_t shownBytes = 0;  // how much of the text (up to its NUL) the runs show
  std::size_t totalBytes = 0;  // the length of the text up to its NUL
};

// Takes the text up to its first NUL and of that at most the first
// `maxBytes` bytes (never splitting a character); expands tabs to stops every
// 8 columns, breaks lines at "\n", "\r\n" and "\r", hides each single "&" and
// underlines the character after it, and shows "&&" as one "&".
MessageText FormatMessageText(std::string_view text, std::size_t maxBytes = std::string_view::npos);

}  // namespace iv
