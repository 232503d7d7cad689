#!/bin/sh
# Runs a test program under wine in an X display of its own (wine draws its
# windows on X), in the prefix WINEPREFIX names; every wine process of that
# prefix is ended before the display goes, so that the next run starts its
# own desktop on its own display. With IV_LOG_PIXELS set, the run's screen
# has that many logical pixels per inch (the prefix's setting, taken out
# again afterwards).
#   in_display.sh <wine64> <program> [argument...]
set -eu
wine64=$1
shift
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
wine64=$1
shift
dpi_key="HKCU\\Control Panel\\Desktop"
if [ -n "${IV_LOG_PIXELS:-}" ]; then
  "$wine64" reg add "$dpi_key" /v LogPixels /t REG_DWORD /d "$IV_LOG_PIXELS" /f >/dev/null
  "$(dirname "$wine64")/wineserver" -k 2>/dev/null || true
  "$(dirname "$wine64")/wineserver" -w 2>/dev/null || true
fi
status=0
"$wine64" "$@" || status=$?
if [ -n "${IV_LOG_PIXELS:-}" ]; then
  "$wine64" reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1 || true
fi
"$(dirname "$wine64")/wineserver" -k 2>/dev/null || true
"$(dirname "$wine64")/wineserver" -w 2>/dev/null || true
exit $status' in_display "$wine64" "$@"
