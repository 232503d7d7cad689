#pragma once
// Running a box application-modal.

class QDialog;

namespace iv {

// Shows `box` application-modal and returns when the user has closed it.
// While it is up every other window of the process is disabled (no input,
// and reported insensitive to assistive technology); afterwards those windows
// are enabled again, the window that was active before is activated again and
// the keyboard focus returns to where it was.
void ExecModal(QDialog& box);

}  // namespace iv
