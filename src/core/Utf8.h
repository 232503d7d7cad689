#pragma once
// The program's UTF-8 helpers: the leaf library's, which the drivers share.
// UTF-16 appears in the program only as little-endian bytes read from files.

#include "ivleaf/Utf8.h"

namespace iv {

using ivleaf::AppendUtf8;
using ivleaf::Utf16LeToUtf8;
using ivleaf::Utf8CharLength;
using ivleaf::Utf8CodePoint;
using ivleaf::Utf8Prefix;

}  // namespace iv
