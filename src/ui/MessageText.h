#pragma once
// The text of the information box, as it is shown.

#include <string>
#include <string_view>

struct MessageText {
  std::string html;   // rich text for the box's label, underlines as <u>
  std::string plain;  // what is shown, without markup: the accessible text
};

// Takes the text up to its first NUL, expands tabs to stops every 8 columns,
// breaks lines at "\n", "\r\n" and "\r", hides each single "&" and underlines
// the character after it, and shows "&&" as one "&".
MessageText FormatMessageText(std::string_view text);
