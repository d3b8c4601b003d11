#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `sparvel-render FILE --png DIR --scale K` as a whole process against the plain program of
# the same files (sparvel-render-plain), in turn, over the starter library, and checks that the
# two wrote the same bytes. Needs hyperfine.
#   bench/render.sh <build folder> [scale] [runs]
set -eu
build=$(cd "$1" && pwd)
scale=${2:-1}
runs=${3:-30}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$source_dir/data/Sparvel.txt" "$folder"/
cd "$folder"
hyperfine -N --warmup 3 --runs "$runs" \
    "$build/tools/sparvel-render Sparvel.txt --png sparvel --scale $scale" \
    "$build/bench/sparvel-render-plain Sparvel.txt plain $scale"
if diff -r sparvel plain >/dev/null; then
    echo "The same $(ls plain | wc -l) files, byte for byte."
else
    echo "The two wrote different files." >&2
    exit 1
fi
