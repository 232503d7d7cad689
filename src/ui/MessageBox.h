#pragma once
// The modal box for plain information.

#include <functional>
#include <string_view>

namespace iv {

// Shows `text` (see FormatMessageText) in a modal box centred on the screen
// (see TextBox.h): the application title as caption, no icon, one "OK"
// button that is the default and the cancel button. Returns when the user
// has closed the box.
void ShowMessage(std::string_view text);

// Tests only: replaces the box by `display` (an empty function restores it).
void SetShowMessageHookForTesting(std::function<void(std::string_view text)> display);

}  // namespace iv
