#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window under a real Wayland compositor: a headless weston of this test's own, the window
# with the toolkit's own title bar (weston draws none), and the requests that bar's buttons make.
#   bash tests/wayland_window_test.sh TEST_WAYLAND_EXE
# Exits 77 (skipped) where weston or the toolkit's Wayland platform plugin is missing.
set -euo pipefail
exe=$1

if ! command -v weston >/dev/null 2>&1; then
  echo "skipped: weston is not installed (bash tools/setup test installs it)"
  exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || true)
if [ -n "$plugins" ] && ! ls "$plugins"/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  echo "skipped: the toolkit's Wayland plugin is not installed (Debian: qt6-wayland)"
  exit 77
fi

# A runtime folder of the test's own holds the compositor's socket, so no other compositor on
# this machine is ever reached and several runs never share one.
runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor=
trap '[ -z "$compositor" ] || { kill "$compositor" 2>/dev/null || true; wait "$compositor" 2>/dev/null || true; }
      rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
  --width=1024 --height=768 >"$runtime/weston.log" 2>&1 &
compositor=$!
tries=0
until [ -S "$runtime/wayland-test" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 200 ] || ! kill -0 "$compositor" 2>/dev/null; then
    echo "FAIL: weston did not start"
    cat "$runtime/weston.log"
    exit 1
  fi
  sleep 0.05
done

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland \
  QT_WAYLAND_DECORATION=bradient "$exe" || status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: the window's test under weston ended with status $status; weston said:"
  cat "$runtime/weston.log"
fi
exit $status
