#pragma once
// Running a box application-modal.

class QDialog;

namespace iv {

// Shows `box` application-modal, so that every other window is blocked while
// it is up, and returns when the user has closed it; the window that was
// active before is activated again and the keyboard focus returns to where it was.
void ExecModal(QDialog& box);

}  // namespace iv
