#pragma once
// The user's regional settings, from the POSIX locale.

#include "core/FormatSettings.h"

namespace iv {

// Numbers by LC_NUMERIC, dates and times by LC_TIME with its month and
// weekday names (LC_ALL before either, LANG after). The C values for the C
// or POSIX locale and for a locale that this system does not have.
FormatSettings ReadRegionalSettings();

}  // namespace iv
