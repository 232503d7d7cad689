#pragma once
// Running a box modal to the whole application.

class QDialog;

namespace iv {

// Shows `box` and returns when the user has closed it, or when the event loop
// is ended (the main window was closed). While it is up every other window
// of the process is disabled (no input, and reported insensitive to
// assistive technology), yet still takes a close request; afterwards those windows
// are enabled again, the window that was active before is activated again and
// the keyboard focus returns to where it was.
void ExecModal(QDialog& box);

}  // namespace iv
