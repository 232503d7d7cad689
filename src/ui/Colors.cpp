/*
 * Turns a stored colour value into a TColor. A number is range-checked and has its bytes
 * reordered, and an identifier is looked up among the system colours first, then among the basic
 * ones. Whatever matches neither way ends in InvalidPropertyValue.
 */
#include "ui/Colors.h"

#include <array>

#include "core/Errors.h"
#include "core/Text.h"

namespace iv {

namespace {

struct NamedSystemColor {
  const char* name;
  SystemColor role;
};
// These entries give a role and no fixed value, so the native part can resolve the colour from the
// system's scheme.
constexpr std::array kSystemColors{
    NamedSystemColor{"clBtnFace", SystemColor::BtnFace},
    NamedSystemColor{"clBtnText", SystemColor::BtnText},
    NamedSystemColor{"clWindow", SystemColor::Window},
    NamedSystemColor{"clWindowText", SystemColor::WindowText},
    NamedSystemColor{"clHighlight", SystemColor::Highlight},
    NamedSystemColor{"clHighlightText", SystemColor::HighlightText},
    NamedSystemColor{"clBtnHighlight", SystemColor::BtnHighlight},
    NamedSystemColor{"clBtnShadow", SystemColor::BtnShadow},
    NamedSystemColor{"clInfoBk", SystemColor::InfoBk},
    NamedSystemColor{"clInfoText", SystemColor::InfoText},
};

struct BasicColor {
  const char* name;
  // Already 0xRRGGBB, unlike a stored number, so StoredColor passes it on without swapping bytes.
  unsigned rgb;
};
constexpr std::array kBasicColors{
    BasicColor{"clBlack", 0x000000},  BasicColor{"clMaroon", 0x800000},
    BasicColor{"clGreen", 0x008000},  BasicColor{"clOlive", 0x808000},
    BasicColor{"clNavy", 0x000080},   BasicColor{"clPurple", 0x800080},
    BasicColor{"clTeal", 0x008080},   BasicColor{"clGray", 0x808080},
    BasicColor{"clSilver", 0xC0C0C0}, BasicColor{"clRed", 0xFF0000},
    BasicColor{"clLime", 0x00FF00},   BasicColor{"clYellow", 0xFFFF00},
    BasicColor{"clBlue", 0x0000FF},   BasicColor{"clFuchsia", 0xFF00FF},
    BasicColor{"clAqua", 0x00FFFF},   BasicColor{"clWhite", 0xFFFFFF},
};

}  // namespace

TColor StoredColor(const StoredValue& value) {
  // The range is checked before the cast to unsigned, which would turn a negative number into a
  // large positive one.
  if (value.type == StoredValue::Type::Integer && value.integer >= 0 && value.integer <= 0xFFFFFF) {
    const auto bgr = static_cast<unsigned>(value.integer);
    // Swaps the outer bytes and leaves green in place: a stored 0x0000FF becomes 0xFF0000, the
    // same value as clRed.
    return TColor::Rgb(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
  }
  if (value.type == StoredValue::Type::Identifier) {
    for (const NamedSystemColor& c : kSystemColors)
      if (SameText(value.text, c.name)) return TColor::System(c.role);
    for (const BasicColor& c : kBasicColors)
      if (SameText(value.text, c.name)) return TColor::Rgb(c.rgb);
  }
  InvalidPropertyValue();
}

}  // namespace iv
