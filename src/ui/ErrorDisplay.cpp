#include "ui/ErrorDisplay.h"

#include "core/Utf8.h"
#include "ui/TextBox.h"

namespace iv {

void ShowErrorBox(const std::string& caption, const std::string& text) {
  // Shown as it is: no "&" rule and no tab stops of the information box.
  MessageText shown;
  const std::string_view beginning = Utf8Prefix(text, kMaxShownBytes);
  shown.runs.push_back({std::string(beginning), false});
  shown.plain = beginning;
  shown.shownBytes = beginning.size();
  shown.totalBytes = text.size();
  ShowTextBox(caption, BoxIcon::Stop, shown, text);
}

}  // namespace iv
