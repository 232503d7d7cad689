#pragma once
// The box that shows a text with one OK button: the value box and the error
// box are both made by it. Whatever the text, the box fits on the screen and
// comes up at once:
//  - as wide as the text's longest line, at most half the screen's width,
//    with longer lines broken at word boundaries (or anywhere in a word wider
//    than the line);
//  - as high as the text broken to that width, at most the screen's height,
//    with a vertical scroll bar for the rest; only the lines that are seen are
//    laid out;
//  - of a text longer than kMaxShownBytes, the beginning is shown and a note
//    under it says how much is not shown.
// The text can be selected with the mouse or, once Tab or a click has given
// it the focus, the keyboard. Ctrl+C copies what is selected; with nothing selected it
// copies the caption, an empty line and the box's whole text, also the part
// that is not shown.

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/MessageText.h"

namespace iv {

// The most of a text that a box shows: far more than anyone reads in a box,
// and little enough that laying out even one unbroken word of that length
// takes a small part of a second.
inline constexpr std::size_t kMaxShownBytes = 32 * 1024;

enum class BoxIcon { None, Stop };

// The note under a text of which only the beginning is shown.
std::string NotShownNote(std::size_t shownBytes, std::size_t totalBytes);

// Shows the box application-modal, centred on the screen, with `caption`,
// `icon`, the text and an "OK" button that is the default and closes it, as
// Escape does; returns when the user has closed it. `whole` is what Ctrl+C
// copies after the caption: the text as given, none of it cut.
void ShowTextBox(std::string_view caption, BoxIcon icon, const MessageText& text,
                 std::string_view whole);

// What Ctrl+C copies from a box with nothing selected.
std::string CopiedBoxText(std::string_view caption, std::string_view whole);

}  // namespace iv
