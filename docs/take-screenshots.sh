#!/usr/bin/env bash
# Takes the README's screenshots: the main window, and the value box that
# Button1 then Button2 bring up on the demo database. Runs the program of a
# build's deployment folder in a private Xvfb server, drives it with xdotool
# and captures with ImageMagick's import.
# Usage: docs/take-screenshots.sh [build/deploy]
set -euo pipefail
cd "$(dirname "$0")/.."
deploy=$(realpath "${1:-build/deploy}")
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $program $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work LANG=C.UTF-8
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$deploy/issueview") &
program=$!

form=$(xdotool search --sync --all --onlyvisible --pid "$program" --name '^Form1$' | head -n 1)
xdotool windowfocus --sync "$form"
sleep 0.5
import -window "$form" docs/window.png
xdotool key Return   # Button1: connects, no box
sleep 0.5
xdotool key Tab Return   # Button2: the value box
box=$(xdotool search --sync --all --onlyvisible --pid "$program" --name '^issueview$' | head -n 1)
xdotool windowfocus --sync "$box"
sleep 0.5
import -window "$box" docs/value-box.png
xdotool key Escape
echo "docs/window.png docs/value-box.png"
