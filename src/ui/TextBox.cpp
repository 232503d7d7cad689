/*
 * Builds the strings that go with a box: what is copied from it and the note giving shown and
 * total bytes.
 */
#include "ui/TextBox.h"

#include <string>

namespace iv {

std::string CopiedBoxText(std::string_view caption, std::string_view whole) {
  std::string copied;
  // The 2 is the "\n\n".
  copied.reserve(caption.size() + 2 + whole.size());
  copied.append(caption).append("\n\n").append(whole);
  return copied;
}

std::string NotShownNote(std::size_t shownBytes, std::size_t totalBytes) {
  return "Only the first " + std::to_string(shownBytes) + " of " + std::to_string(totalBytes) +
         " bytes are shown.";
}

}  // namespace iv
