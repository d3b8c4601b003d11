#!/bin/sh
# Times start-up to the first painted frame as whole processes, the window against the plain
# window of the same controls, in turn, in a working folder with the icon files and the starter
# library: offscreen, and on X11 where xvfb-run is installed. Needs hyperfine.
#   bench/firstframe.sh <build folder> [runs]
set -eu
build=$(cd "$1" && pwd)
runs=${2:-40}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$build"/icons/*.ico "$folder"/
cp "$source_dir/data/Sparvel.txt" "$folder"/
cd "$folder"
# A new user: no zoom remembered.
export XDG_CONFIG_HOME="$folder/config"
run() {
    hyperfine -N --warmup 3 --runs "$runs" \
        "$build/bench/sparvel-firstframe-sparvel" "$build/bench/sparvel-firstframe-plain"
}
echo "offscreen:"
export QT_QPA_PLATFORM=offscreen
run
if command -v xvfb-run >/dev/null; then
    echo "X11 (Xvfb):"
    export QT_QPA_PLATFORM=xcb
    xvfb-run -a -s "-screen 0 1280x1024x24" hyperfine -N --warmup 3 --runs "$runs" \
        "$build/bench/sparvel-firstframe-sparvel" "$build/bench/sparvel-firstframe-plain"
fi
