#pragma once
// Qt's own messages on standard error. Started outside a login session (no
// XDG_RUNTIME_DIR), Qt says so at every start and goes on with a folder of
// its own; that notice says nothing to the user of this program and is
// dropped. Every other message goes where it went before.

#include <string_view>

namespace iv {

// Installs the filter before the Qt application is made; once per process.
void QuietenQtStartMessages();

// Whether a message of Qt's is the start notice that is dropped.
bool IsDroppedQtStartMessage(std::string_view message);

}  // namespace iv
