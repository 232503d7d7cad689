#pragma once
// Where the two configuration files are: the current user's registry values
// under "\Software\DataAccess\Settings", or the default name beside the program.

#include <string>
#include <string_view>

namespace iv {

inline constexpr std::string_view kRegistryKey = "\\Software\\DataAccess\\Settings";
inline constexpr std::string_view kConnectionRegistryValue = "Connection Registry File";
inline constexpr std::string_view kDriverRegistryValue = "Driver Registry File";
inline constexpr std::string_view kConnectionFileName = "dbxconnections.ini";
inline constexpr std::string_view kDriverFileName = "dbxdrivers.ini";

// The path that the registry value names (text or expandable text, taken
// unchanged), or the program's folder, "/" and `defaultName` when the key or
// the value is missing or the value is empty. A value of any other type that
// holds data raises ERegistryException "Invalid data type for '<valueName>'".
std::string ConfigFilePath(std::string_view valueName, std::string_view defaultName);

// The connection configuration file; empty when its registry value has a
// type other than text.
std::string ConnectionConfigFilePath();
// The driver configuration file; raises ERegistryException as above.
std::string DriverConfigFilePath();

}  // namespace iv
