#include "ui/qt/IconName.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace iv {

namespace {

// WM_ICON_NAME in UTF-8, typed UTF8_STRING as X11 toolkits write it.
void SetX11IconName(xcb_connection_t* connection, xcb_window_t window, const QByteArray& text) {
  static constexpr char kUtf8String[] = "UTF8_STRING";
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, sizeof kUtf8String - 1, kUtf8String);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  const xcb_atom_t type = reply ? reply->atom : xcb_atom_t{XCB_ATOM_STRING};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_ICON_NAME, type, 8,
                      static_cast<uint32_t>(text.size()), text.constData());
  xcb_flush(connection);
}

}  // namespace

void SetIconName(QWidget& window, const QString& text) {
  window.setWindowIconText(text);
  // Only on the X11 platform itself: another platform may answer for the
  // interface without an X connection of its own.
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !window.testAttribute(Qt::WA_WState_Created)) return;
  SetX11IconName(x11->connection(), static_cast<xcb_window_t>(window.winId()), text.toUtf8());
}

}  // namespace iv
