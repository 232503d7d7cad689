/*
 * Turns a TColor into a QColor. A system colour is looked up by its role in the application's
 * palette at each call, so a colour converted earlier does not follow a later palette change; any
 * other colour comes from its own RGB value.
 */
#include <QApplication>
#include <QPalette>

#include "ui/qt/Widgets.h"

namespace iv {

namespace {

QPalette::ColorRole Role(SystemColor color) {
  switch (color) {
    case SystemColor::BtnFace:
      return QPalette::Button;
    case SystemColor::BtnText:
      return QPalette::ButtonText;
    case SystemColor::Window:
      return QPalette::Base;
    case SystemColor::WindowText:
      return QPalette::WindowText;
    case SystemColor::Highlight:
      return QPalette::Highlight;
    case SystemColor::HighlightText:
      return QPalette::HighlightedText;
    case SystemColor::BtnHighlight:
      return QPalette::Light;
    case SystemColor::BtnShadow:
      return QPalette::Mid;
    case SystemColor::InfoBk:
      return QPalette::ToolTipBase;
    case SystemColor::InfoText:
      return QPalette::ToolTipText;
  }
  // Reached only by a value outside the cases above.
  return QPalette::Button;
}

}  // namespace

QColor ToQColor(TColor color) {
  if (color.system) return QApplication::palette().color(Role(color.role));
  // fromRgb ignores the alpha byte, so the result is opaque: 0x102030 gives red 16, green 32, blue
  // 48.
  return QColor::fromRgb(color.rgb);
}

}  // namespace iv
