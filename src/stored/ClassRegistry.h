#pragma once
// The classes that a stored description may name beyond the types of the
// root's published fields.

#include <string_view>

#include "core/ClassInfo.h"

namespace iv {

// Registers a class by its name; the ClassInfo must outlive the program's use of it.
void RegisterClass(const ClassInfo& info);
// The registered class of that name, without regard to case; null when none.
const ClassInfo* GetClass(std::string_view name);

}  // namespace iv
