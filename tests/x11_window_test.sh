#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a real X server (Xvfb) under a real window manager (openbox):
#   - the window's frame lies inside the screen, also at a desktop scale of 2.5 on a small screen;
#   - a request to maximize it or show it full screen neither ends the program nor leaves the
#     window in that state or off its place;
#   - a list scrolled after a click (wheel, arrow keys, type-ahead) shows the same pixels as a
#     fresh paint of it.
#   bash tests/x11_window_test.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) where Xvfb, openbox, xdotool, xwininfo, xprop or imagemagick is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$2" && pwd)

for tool in Xvfb openbox xdotool xwininfo xprop import compare convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (bash tools/setup test installs it)"
    exit 77
  fi
done
. "$top/tools/xdisplay.sh"

work=$(mktemp -d)
app= wm= XVFB_PID=
stop() {
  [ -z "$app" ] || { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; }
  [ -z "$wm" ] || { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; }
  [ -z "$XVFB_PID" ] || { kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; }
  app= wm= XVFB_PID=
}
trap 'stop; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  [ ! -s "$work/app.log" ] || { echo "the program said:"; cat "$work/app.log"; }
  exit 1
}

# Openbox's own keys for the two requests; it grants full screen to the window, and it refuses
# to maximize a window without a maximize button, which the program must survive too.
cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="W-Up"><action name="ToggleMaximize"/></keybind>
    <keybind key="W-f"><action name="ToggleFullscreen"/></keybind>
  </keyboard>
</openbox_config>
EOF

# start SCREEN [VAR=VALUE...]: a fresh X server, window manager and program; sets $window.
start() {
  local size=$1
  shift
  start_virtual_display "$size"
  openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
  wm=$!
  # A desktop's window manager is running before its programs start (a window mapped while
  # openbox is still starting up may never be managed).
  local waited=0
  until xprop -root _NET_WORKAREA 2>/dev/null | grep -q =; do
    sleep 0.05
    waited=$((waited + 1))
    [ $waited -lt 200 ] || fail "openbox did not start"
  done
  sleep 0.2
  rm -rf "$work/run" "$work/config" && mkdir "$work/run" "$work/config"
  cp "$build"/share/Match*.ico "$build"/share/Sparvel.txt "$work/run/"
  (cd "$work/run" && exec env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" "$@" "$build/app/sparvel") \
    >"$work/app.log" 2>&1 &
  app=$!
  local tries=0
  window=
  while [ -z "$window" ] && [ $tries -lt 200 ]; do
    sleep 0.1
    window=$(xdotool search --onlyvisible --pid "$app" --name '^Sparvel$' 2>/dev/null | head -n 1 || true)
    tries=$((tries + 1))
  done
  [ -n "$window" ] || fail "no window appeared"
  settle
}

# Waits until the window's place and size have stood still for a moment.
settle() {
  local last= now tries=0
  while [ $tries -lt 40 ]; do
    sleep 0.15
    now=$(frame)
    [ "$now" = "$last" ] && return 0
    last=$now
    tries=$((tries + 1))
  done
}

# The frame's left, top, right and bottom edges (exclusive) in screen pixels.
frame() {
  local x y w h extents l r t b
  eval "$(xwininfo -id "$window" | awk -F: '
    /Absolute upper-left X/ {print "x=" $2+0} /Absolute upper-left Y/ {print "y=" $2+0}
    /Width/ {print "w=" $2+0} /Height/ {print "h=" $2+0}')"
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

# inside SCREEN_WIDTH SCREEN_HEIGHT WHAT: the frame lies inside the screen.
inside() {
  local left top right bottom
  read -r left top right bottom <<<"$(frame)"
  if [ "$left" -lt 0 ] || [ "$top" -lt 0 ] || [ "$right" -gt "$1" ] || [ "$bottom" -gt "$2" ]; then
    fail "$3: the frame ($left,$top)-($right,$bottom) leaves the $1x$2 screen"
  fi
}

# (a) The frame inside the screen, at the toolkit's defaults and at a scale of 2.5 on 800x600.
start 1024x768x24
inside 1024 768 "at scale 1"
before=$(frame)

# (b) Maximize, then full screen: the program lives on, in neither state, where it was.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
for request in super+Up super+f; do
  xdotool key "$request"
  sleep 0.4
  settle
  kill -0 "$app" 2>/dev/null || fail "the program ended after $request"
  state=$(xprop -id "$window" _NET_WM_STATE)
  case "$state" in
    *MAXIMIZED*|*FULLSCREEN*) fail "after $request the window is left in $state" ;;
  esac
  [ "$(frame)" = "$before" ] || fail "after $request the frame moved from $before to $(frame)"
done

# (c) A click on a trick, then the list scrolled by the wheel, by arrow keys and by type-ahead
# letters, each against a fresh paint of the list (the focus taken away by Tab and brought back
# by Shift+Tab paints it whole anew). The list's focus frame is navy (#000080): where the scroll
# copies it along with the entries, navy lines cross them.
read -r _ _ width height <<<"$(xwininfo -id "$window" | awk -F: '/Width/ {w=$2+0} /Height/ {h=$2+0}
  END {print 0, 0, w, h}')"
shot() { import -window "$window" -crop "$2" +repage "$1"; }
# The navy pixels' bounding box in a picture of the window's left half (the list's focus frame,
# which holds the selected entry too); empty when the list shows no frame.
framebox() {
  shot "$work/half.png" "$((width / 2))x${height}+0+0"
  convert "$work/half.png" -fill white +opaque '#000080' -trim -format '%w %h %X %Y' info: 2>/dev/null |
    awk '$2 > 100 {print $1 "x" $2 $3 $4}'
}
# waitfor CONDITION WHAT: polls until the shell command CONDITION holds.
waitfor() {
  local tries=0
  until eval "$1"; do
    sleep 0.1
    tries=$((tries + 1))
    [ $tries -lt 150 ] || fail "$2"
  done
}
# Waits until the list's picture differs from $work/before.png and then stands still.
settled_change() {
  local tries=0
  shot "$work/now.png" "$crop"
  while compare -metric AE "$work/before.png" "$work/now.png" null: >/dev/null 2>&1; do
    sleep 0.1
    shot "$work/now.png" "$crop"
    tries=$((tries + 1))
    [ $tries -lt 150 ] || fail "the list did not change after $1"
  done
  tries=0
  cp "$work/now.png" "$work/last.png"
  while :; do
    sleep 0.15
    shot "$work/now.png" "$crop"
    compare -metric AE "$work/last.png" "$work/now.png" null: >/dev/null 2>&1 && break
    cp "$work/now.png" "$work/last.png"
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the list did not stand still after $1"
  done
}
xdotool mousemove --window "$window" "$((width / 5))" "$((height * 3 / 10))" click 1
crop=
waitfor 'crop=$(framebox); [ -n "$crop" ]' "the clicked list shows no focus frame"
xdotool mousemove --window "$window" "$((width / 5))" "$((height * 3 / 10))"
for way in wheel keys letters; do
  shot "$work/before.png" "$crop"
  case $way in
    wheel) xdotool click --repeat 3 5 ;;
    keys) xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down Down Down ;;
    letters) xdotool type --delay 60 rgt ;;
  esac
  settled_change "$way"
  cp "$work/now.png" "$work/scrolled-$way.png"
  [ "$(framebox)" = "$crop" ] || fail "after the $way the list's focus frame is not where it was"
  xdotool key Tab
  waitfor '[ "$(framebox)" != "$crop" ]' "Tab did not take the focus from the list"
  xdotool key shift+Tab
  waitfor '[ "$(framebox)" = "$crop" ]' "Shift+Tab did not bring the focus back to the list"
  shot "$work/fresh-$way.png" "$crop"
  differ=$(compare -metric AE "$work/scrolled-$way.png" "$work/fresh-$way.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || {
    cp "$work/scrolled-$way.png" "$work/fresh-$way.png" "$build/" 2>/dev/null || true
    fail "the list scrolled by the $way differs from a fresh paint in $differ pixels (pictures in $build)"
  }
done
stop

start 800x600x24 QT_SCALE_FACTOR=2.5
inside 800 600 "at scale 2.5"
stop
echo "the window stays inside the screen, outlives maximize and full screen, and scrolls clean"
