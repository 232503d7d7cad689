#pragma once
// The icon text of a top-level window: the name a task bar or a window list
// shows for it, apart from its caption.

#include <QString>

class QWidget;

namespace iv {

// Sets `window`'s icon text. Qt itself gives it to the windowing system
// (_NET_WM_ICON_NAME on X11); on X11 the older WM_ICON_NAME property, which
// task bars without the newer conventions read, is set to it as well once the
// window's native window exists.
void SetIconName(QWidget& window, const QString& text);

}  // namespace iv
