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
  ShowTextBox(Application ? Application->Title() : std::string(), BoxIcon::None,
              FormatMessageText(text, kMaxShownBytes));
}

}  // namespace iv
