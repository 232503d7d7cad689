// The application icon on Win32, painted with GDI from the shared shapes:
// a colour bitmap and a mask that leaves the rest transparent.
#include <windows.h>

#include <cmath>
#include <map>

#include "ui/IconShapes.h"
#include "ui/win32/Win32Parts.h"

namespace iv {

namespace {

// COLORREF keeps red in the low byte, so the outer bytes change places: 0x102030 becomes 0x302010.
COLORREF Rgb(unsigned rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Runs once for each bitmap with the same geometry, so that the black shapes in the mask cover
// exactly the coloured ones.
void Paint(HDC dc, int size, bool mask) {
  for (const IconShape& s : kIconShapes) {
    const int pen = std::max(1, static_cast<int>(std::lround(size * s.penWidth)));
    HPEN p = CreatePen(PS_SOLID, pen, mask ? RGB(0, 0, 0) : Rgb(s.pen));
    HBRUSH b = CreateSolidBrush(mask ? RGB(0, 0, 0) : Rgb(s.fill));
    HGDIOBJ oldPen = SelectObject(dc, p);
    HGDIOBJ oldBrush = SelectObject(dc, b);
    const int left = static_cast<int>(std::lround(size * s.left));
    const int top = static_cast<int>(std::lround(size * s.top));
    // The sum is rounded, not the width, so shapes that share an edge meet on the same pixel: at
    // size 16, left 0.28 and width 0.28 end at 9 (8.96), where rounding each part would give 8.
    const int right = static_cast<int>(std::lround(size * (s.left + s.width)));
    const int bottom = static_cast<int>(std::lround(size * (s.top + s.height)));
    if (s.kind == IconShape::Kind::Rectangle)
      Rectangle(dc, left, top, right, bottom);
    else
      Ellipse(dc, left, top, right, bottom);
    // GDI does not delete a pen or brush that is still selected into a device context, so the old
    // ones go back first.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(p);
    DeleteObject(b);
  }
}

HICON MakeIcon(int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context: a new memory context holds a monochrome bitmap, and a bitmap
  // compatible with it would have no colours.
  HBITMAP color = CreateCompatibleBitmap(screen, size, size);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ReleaseDC(nullptr, screen);
  if (!dc || !color || !mask) {
    if (dc) DeleteDC(dc);
    if (color) DeleteObject(color);
    if (mask) DeleteObject(mask);
    return nullptr;
  }
  const RECT all = {0, 0, size, size};
  HGDIOBJ old = SelectObject(dc, color);
  // Where the mask is white the screen shows through, and black here leaves it unchanged.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  Paint(dc, size, false);
  SelectObject(dc, mask);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Paint(dc, size, true);
  SelectObject(dc, old);
  DeleteDC(dc);
  ICONINFO info = {};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so these are still ours to delete, whether it
  // succeeded or not.
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

}  // namespace

namespace win32 {

// Paints each size once and keeps the handle for later calls; callers share it and must not
// destroy it.
HICON ApplicationIcon(int size) {
  static std::map<int, HICON> made;
  auto it = made.find(size);
  if (it == made.end()) it = made.emplace(size, MakeIcon(size)).first;
  return it->second;
}

}  // namespace win32

}  // namespace iv
