#pragma once
// The error display: one framework error in a box with the stop icon, the
// application title as caption and a single OK button.

#include <string>
#include <string_view>

namespace iv {

// The text shown for an error message: a "." is appended when the message is
// not empty and its last character compares greater than "." by its lead byte
// (unsigned), so letters, digits, ":", ";", "?" and every character from 0x80
// up get one, and ".", blanks, control characters and "!" to "-" do not.
std::string ErrorDisplayText(std::string_view message);

// Shows the box (see TextBox.h) application-modal and returns when the user
// has closed it; the window that was active before and its focus are
// restored afterwards. The text is shown as it is, without the information
// box's "&" and tab rules.
void ShowErrorBox(const std::string& caption, const std::string& text);

}  // namespace iv
