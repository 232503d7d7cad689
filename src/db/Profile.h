#pragma once
// The fixed values of the two commands.

namespace iv {

// The driver library that the connect command names before the driver
// configuration file takes its place.
inline constexpr const char* kConnectLibraryName = "oradrv.dll";
inline constexpr const char* kQueryStatement = "select * from zorud21";
inline constexpr const char* kShownColumn = "ISSUE_DATA";

}  // namespace iv
