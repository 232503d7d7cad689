#pragma once
// The error display: one framework error in a box with the stop icon, the
// application title as caption and a single OK button.

#include <string>

// ErrorDisplayText, the text shown for an error's message, lives beside the
// errors so that the trace writes the same text.
#include "core/Errors.h"

namespace iv {

// Shows the box (see TextBox.h) application-modal and returns when the user
// has closed it; the window that was active before and its focus are
// restored afterwards. The text is shown as it is, without the information
// box's "&" and tab rules.
void ShowErrorBox(const std::string& caption, const std::string& text);

}  // namespace iv
