#include "ui/Colors.h"

#include <QApplication>
#include <QPalette>
#include <array>

#include "core/Errors.h"
#include "core/Text.h"

namespace iv {

namespace {

struct SystemColor {
  const char* name;
  QPalette::ColorRole role;
};
constexpr std::array kSystemColors{
    SystemColor{"clBtnFace", QPalette::Button},
    SystemColor{"clBtnText", QPalette::ButtonText},
    SystemColor{"clWindow", QPalette::Base},
    SystemColor{"clWindowText", QPalette::WindowText},
    SystemColor{"clHighlight", QPalette::Highlight},
    SystemColor{"clHighlightText", QPalette::HighlightedText},
    SystemColor{"clBtnHighlight", QPalette::Light},
    SystemColor{"clBtnShadow", QPalette::Mid},
    SystemColor{"clInfoBk", QPalette::ToolTipBase},
    SystemColor{"clInfoText", QPalette::ToolTipText},
};

struct BasicColor {
  const char* name;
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

QColor StoredColor(const StoredValue& value) {
  if (value.type == StoredValue::Type::Integer && value.integer >= 0 && value.integer <= 0xFFFFFF) {
    const auto bgr = static_cast<unsigned>(value.integer);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
  }
  if (value.type == StoredValue::Type::Identifier) {
    for (const SystemColor& c : kSystemColors)
      if (SameText(value.text, c.name)) return QApplication::palette().color(c.role);
    for (const BasicColor& c : kBasicColors)
      if (SameText(value.text, c.name)) return QColor::fromRgb(c.rgb);
  }
  InvalidPropertyValue();
}

}  // namespace iv
