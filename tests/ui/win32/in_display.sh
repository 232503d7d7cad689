#!/bin/sh
# Runs a test program under wine in an X display of its own (wine draws its
# windows on X), in the prefix WINEPREFIX names; every wine process of that
# prefix is ended before the display goes, so that the next run starts its
# own desktop on its own display.
#   in_display.sh <wine64> <program> [argument...]
set -eu
wine64=$1
shift
exec xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
wine64=$1
shift
status=0
"$wine64" "$@" || status=$?
"$(dirname "$wine64")/wineserver" -k 2>/dev/null || true
"$(dirname "$wine64")/wineserver" -w 2>/dev/null || true
exit $status' in_display "$wine64" "$@"
