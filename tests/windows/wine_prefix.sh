#!/bin/sh
# Makes the tests' own wine prefix, once: the tests share none with the
# user's. Without a window manager wine waits 2 s each time a window is
# hidden unless its X11 driver leaves the windows unmanaged; the crash
# debugger is off, so that a crash ends the program instead of waiting.
#   wine_prefix.sh <wine64> <prefix folder>
set -eu
wine64=$1 prefix=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
[ -f "$prefix/.issueview-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$prefix"
# wineboot's complaint about the 32-bit part, which this machine lacks, is
# no failure.
"$wine64" wineboot -i >/dev/null 2>&1 || true
"$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
"$(dirname "$wine64")/wineserver" -w
touch "$prefix/.issueview-ready"
