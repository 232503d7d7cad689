#include "ui/MessageBox.h"

#include "ui/Application.h"
#include "ui/MessageText.h"
#include "ui/TextBox.h"

namespace iv {

namespace {

std::function<void(std::string_view)>& Hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

}  // namespace

void SetShowMessageHookForTesting(std::function<void(std::string_view)> display) {
  Hook() = std::move(display);
}

void ShowMessage(std::string_view text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  // Ctrl+C copies the value as it is, up to the NUL where the box ends it.
  ShowTextBox(Application ? Application->Title() : std::string(), BoxIcon::None,
              FormatMessageText(text, kMaxShownBytes), text.substr(0, text.find('\0')));
}

}  // namespace iv
