#pragma once
// Colours as a stored description names them: the system colours (clBtnFace,
// clWindowText, ...), which the native part takes from the system's own
// scheme, the sixteen basic colours (clBlack ... clWhite), or a number
// 0x00BBGGRR.

#include "core/ClassInfo.h"

namespace iv {

enum class SystemColor {
  BtnFace,
  BtnText,
  Window,
  WindowText,
  Highlight,
  HighlightText,
  BtnHighlight,
  BtnShadow,
  InfoBk,
  InfoText,
};

// A system colour, or a fixed one as 0xRRGGBB.
struct TColor {
  bool system = true;
  SystemColor role = SystemColor::BtnFace;
  unsigned rgb = 0;
  bool operator==(const TColor&) const = default;

  static constexpr TColor System(SystemColor role) { return {true, role, 0}; }
  static constexpr TColor Rgb(unsigned rgb) { return {false, SystemColor::BtnFace, rgb}; }
};

// Raises InvalidPropertyValue() for anything else.
TColor StoredColor(const StoredValue& value);

}  // namespace iv
