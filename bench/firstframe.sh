#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Times start-up to the first painted frame as whole processes, the window against the plain
# window of the same controls, in turn, in a working folder with the icon files and the starter
# library: offscreen, and on X11 where xvfb-run is installed. Needs hyperfine.
#   bench/firstframe.sh <build folder> [runs]
# A new user: no zoom remembered. The window keeps the font sizes it fitted in the settings file:
# "first start" empties the config folder before each run, "later start" keeps what the runs
# before it left there.
set -eu
if [ "${FIRSTFRAME_FOLDER:-}" ]; then
    # One platform's runs, in the working folder made below.
    cd "$FIRSTFRAME_FOLDER"
    export XDG_CONFIG_HOME="$FIRSTFRAME_FOLDER/config"
    rm -rf "$XDG_CONFIG_HOME"
    exec hyperfine -N --warmup 3 --runs "$2" \
        -n "first start" --prepare "rm -rf $XDG_CONFIG_HOME" "$1/bench/sparvel-firstframe-sparvel" \
        -n "later start" --prepare true "$1/bench/sparvel-firstframe-sparvel" \
        -n "plain window" --prepare true "$1/bench/sparvel-firstframe-plain"
fi
build=$(cd "$1" && pwd)
runs=${2:-40}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
script="$source_dir/bench/firstframe.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$build"/icons/*.ico "$folder"/
cp "$source_dir/data/Sparvel.txt" "$folder"/
export FIRSTFRAME_FOLDER="$folder"
echo "offscreen:"
QT_QPA_PLATFORM=offscreen sh "$script" "$build" "$runs"
if command -v xvfb-run >/dev/null; then
    echo "X11 (Xvfb):"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" sh "$script" "$build" "$runs"
fi
