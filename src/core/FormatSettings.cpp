#include "core/FormatSettings.h"

#include <utility>

namespace iv {

namespace {

// Set once at start on the GUI thread and only read afterwards.
FormatSettings& Current() {
  static FormatSettings settings;
  return settings;
}

}  // namespace

const FormatSettings& CurrentFormatSettings() { return Current(); }

void SetCurrentFormatSettings(FormatSettings settings) { Current() = std::move(settings); }

}  // namespace iv
