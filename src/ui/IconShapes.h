#pragma once
// The application icon's picture, as shapes on a unit square: a database
// drum with a magnifier-like highlight ("look at one value"). Each native
// part paints it with its own means.

#include <array>

namespace iv {

struct IconShape {
  enum class Kind { Rectangle, Ellipse };
  Kind kind;
  double left, top, width, height;  // fractions of the icon's size
  unsigned fill;                    // 0xRRGGBB
  unsigned pen;                     // 0xRRGGBB
  double penWidth;                  // fraction of the icon's size
};

namespace icon_detail {
inline constexpr double kLeft = 0.15, kTop = 0.2, kWidth = 0.7, kHeight = 0.65, kCap = 0.22;
}  // namespace icon_detail

// Painted in this order.
inline constexpr std::array<IconShape, 4> kIconShapes = [] {
  using namespace icon_detail;
  using K = IconShape::Kind;
  return std::array<IconShape, 4>{{
      {K::Rectangle, kLeft, kTop + kCap / 2, kWidth, kHeight - kCap, 0x3C78C8, 0x14326E, 1 / 16.0},
      {K::Ellipse, kLeft, kTop + kHeight - kCap, kWidth, kCap, 0x3C78C8, 0x14326E, 1 / 16.0},
      {K::Ellipse, kLeft, kTop, kWidth, kCap, 0x8CBEF0, 0x14326E, 1 / 16.0},
      {K::Ellipse, 0.38, 0.5, 0.24, 0.24, 0xFFD23C, 0x785000, 1 / 20.0},
  }};
}();

}  // namespace iv
