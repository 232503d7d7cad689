#pragma once
// The folder of the user's own files of this program.

#include <string>

namespace iv {

// $XDG_CONFIG_HOME/issueview; $HOME/.config in place of XDG_CONFIG_HOME when
// that is unset, empty or not an absolute path (and the account's home folder
// from the user database when HOME is unset).
std::string UserConfigFolder();

}  // namespace iv
