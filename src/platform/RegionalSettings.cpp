/*
 * Makes the regional settings read from the system the current format settings.
 */
#include "platform/Locale.h"

namespace iv {

void ApplyRegionalSettings() { SetCurrentFormatSettings(ReadRegionalSettings()); }

}  // namespace iv
