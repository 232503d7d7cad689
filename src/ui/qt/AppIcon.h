#pragma once
// The application icon, drawn in code: shown by every window without an icon
// of its own, and rendered once more at build time for the desktop's icon theme.

#include <QIcon>

class QPainter;

namespace iv {

QIcon ApplicationIcon();

// Paints the icon on a square of `size` device units at (0, 0).
void PaintApplicationIcon(QPainter& painter, qreal size);

}  // namespace iv
