#pragma once
// Colours as a stored description names them: the system colours (clBtnFace,
// clWindowText, ...) taken from the application palette, the sixteen basic
// colours (clBlack ... clWhite), or a number 0x00BBGGRR.

#include <QColor>

#include "core/ClassInfo.h"

namespace iv {

// Raises InvalidPropertyValue() for anything else.
QColor StoredColor(const StoredValue& value);

}  // namespace iv
