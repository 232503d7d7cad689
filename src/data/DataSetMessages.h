#pragma once
// Texts of the errors that the data sets raise behind their own name; those
// with "%s" are composed with Format().

#include <string_view>

#include "data/DbMessages.h"

namespace iv {

inline constexpr std::string_view kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr std::string_view kNoCursor = "Cursor not returned from Query";
inline constexpr std::string_view kFieldNotFound = "Field '%s' not found";
inline constexpr std::string_view kMissingConnection = "Missing SQLConnection property";
inline constexpr std::string_view kCommandTypeNotSupported = "Command type not supported";

}  // namespace iv
