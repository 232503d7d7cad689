#pragma once
// The Qt widgets behind the shared form and button: what the Qt native part
// is made of, and how its tests reach it.

#include <QColor>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "ui/Colors.h"

namespace iv {

class TButton;
class TControl;
class TForm;

// A colour as the application palette shows it.
QColor ToQColor(TColor color);

// The form's top-level widget, the widget its controls are shown in, and the
// scroll area between them.
QWidget& FormWidget(const TForm& form);
QWidget* FormClientArea(const TForm& form);
QScrollArea* FormScrollArea(const TForm& form);
// The widget that shows a control, and a button's push button.
QWidget& ControlWidget(const TControl& control);
QPushButton& PushButtonOf(const TButton& button);

}  // namespace iv
