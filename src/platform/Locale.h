#pragma once
// The user's regional settings: from the POSIX locale on Linux, from the
// user's locale (GetLocaleInfoEx) on Windows.

#include "core/FormatSettings.h"

namespace iv {

// Linux: numbers by LC_NUMERIC, dates and times by LC_TIME with its month and
// weekday names (LC_ALL before either, LANG after); the C values for the C
// or POSIX locale and for a locale that this system does not have.
// Windows: the user's decimal separator, short date, time format, AM and PM
// texts and month and weekday names; the C values for any the system lacks.
FormatSettings ReadRegionalSettings();

// Reads the user's regional settings and makes them the process's
// (SetCurrentFormatSettings): at start, and on Windows again each time the
// system announces a change of them (WM_SETTINGCHANGE "intl").
void ApplyRegionalSettings();

}  // namespace iv
