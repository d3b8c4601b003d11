#!/usr/bin/env bash
# The real program on a real X server (Xvfb) under a real window manager (openbox):
#   - the window's frame lies inside the screen, also at a desktop scale of 2.5 on a small screen;
#   - a request to maximize it or show it full screen neither ends the program nor leaves the
#     window in that state or off its place;
#   - a list scrolled after a click shows the same pixels as a fresh paint of the window.
#   bash tests/x11_window_test.sh BUILD_DIR SOURCE_DIR
# Exits 77 (skipped) where Xvfb, openbox, xdotool, xwininfo, xprop or imagemagick is missing.
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$2" && pwd)

for tool in Xvfb openbox xdotool xwininfo xprop import compare; do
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

# (c) A click on a trick, the wheel over the list, and the list's pixels against a fresh paint
# (a window unmapped and mapped again is painted whole anew).
read -r _ _ width height <<<"$(xwininfo -id "$window" | awk -F: '/Width/ {w=$2+0} /Height/ {h=$2+0}
  END {print 0, 0, w, h}')"
listX=$((width / 5)) listY=$((height * 3 / 10))
xdotool mousemove --window "$window" "$listX" "$listY" click 1
sleep 0.3
xdotool click 5 click 5 click 5
sleep 0.3
xdotool mousemove --window "$window" "$((width - 2))" "$((height - 2))"
sleep 0.3
crop="$((width / 2 - 10))x$((height / 2))+0+$((height / 5))"
import -window "$window" -crop "$crop" +repage "$work/scrolled.png"
xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
sleep 0.4
settle
import -window "$window" -crop "$crop" +repage "$work/fresh.png"
differ=$(compare -metric AE "$work/scrolled.png" "$work/fresh.png" null: 2>&1 || true)
[ "$differ" = 0 ] || {
  cp "$work/scrolled.png" "$work/fresh.png" "$build/" 2>/dev/null || true
  fail "the scrolled list differs from a fresh paint in $differ pixels (pictures in $build)"
}
stop

start 800x600x24 QT_SCALE_FACTOR=2.5
inside 800 600 "at scale 2.5"
stop
echo "the window stays inside the screen, outlives maximize and full screen, and scrolls clean"
