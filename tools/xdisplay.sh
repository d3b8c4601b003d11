# SPDX-License-Identifier: GPL-3.0-or-later
# start_virtual_display [SIZE [NUMBER]]: starts a virtual X server and exports DISPLAY for it;
# XVFB_PID is its process. Without a number Xvfb itself picks one that is free on this machine
# (-displayfd), so a display another session uses is never taken over; with one, a display of
# that number that is already in use makes Xvfb fail, and so this. Sourced by the project's
# scripts.
start_virtual_display() {
  local size=${1:-1024x768x24} numbers
  local number=()
  [ -z "${2:-}" ] || number=(":$2")
  numbers=$(mktemp)
  Xvfb "${number[@]}" -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$numbers" >/dev/null 2>&1 &
  XVFB_PID=$!
  local tries=0
  until [ -s "$numbers" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      rm -f "$numbers"
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$numbers")"
  rm -f "$numbers"
}
