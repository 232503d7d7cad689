#pragma once
// The application icon, drawn in code: shown by every window without an icon of its own.

#include <QIcon>

QIcon ApplicationIcon();
