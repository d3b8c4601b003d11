#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/matchfig.py lays out tricks that the checker proves: a grid drawing, matches laid head to
# tail, digit and Roman equations and words whose solutions keep the trick's glyph places; its
# figures are centred in the box and its lines end with CR LF.
#   bash tests/matchfig_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fig() { python3 "$top/tools/matchfig.py" "$@"; }

cat >"$work/tricks.src" <<'SRC'
A remark before the first trick.
*Window
+Take away 2 matches to
+leave 3 squares.
trick:
grid 0 0
+--+--+
|  |  |
+--+--+
|  |  |
+--+--+
end
solution:
centre with trick
grid 0 0
+  +--+
   |  |
+--+--+
|  |  |
+--+--+
end
*Hook
+Move 1 match to make
+2 squares.
trick:
path 0 0 : 4 8 12 0/
path 26 0 : 4 8/
path 52 26 : 8
solution:
centre with trick
path 0 0 : 4 8 12 0
path 26 0 : 4 8 12
*Sum
+Move 1 match to make
+the equation true.
trick:
digits 0 0 : 5+7=2
solution:
centre with trick
digits 0 0 : 9-7=2
*Roman
+Move 2 matches to make
+the equation true.
trick:
roman 0 0 : XV/L+X=L
solution:
centre with trick
roman 0 0 : XL+X=L
*Word
+Move 1 match to make
+the word HIVE.
trick:
letters 0 0 : FIVE
solution:
centre with trick
letters 0 0 : HIVE
SRC
fig --trick "$work/tricks.src" >"$work/Sparvel.txt"
# Every line ends with CR LF; the remark comes first.
[ "$(head -n 1 "$work/Sparvel.txt")" = $'A remark before the first trick.\r' ]
! grep -qv $'\r$' "$work/Sparvel.txt"
"$build/tools/sparvel-check" "$work/Sparvel.txt" | tail -n 1 | grep -qx '5 tricks, 0 errors, 0 warnings'
json=$("$build/tools/sparvel-check" --json "$work/Sparvel.txt" | tr -d ' \n')
# No solution needs a shift to pair with its trick, and the equations read as drawn.
[ "$(grep -o '"shift":\[0,0\]' <<<"$json" | wc -l)" -eq 5 ]
grep -q '"trick":"5+7=2","trickTrue":false,"solution":"9-7=2","solutionTrue":true' <<<"$json"
grep -q '"trick":"XV+X=L","trickTrue":false,"solution":"XL+X=L","solutionTrue":true' <<<"$json"
grep -q '"word":{"trick":"FIVE","solution":"HIVE","asked":"HIVE","solutionMeets":true}' <<<"$json"

# A 2 x 2 grid of 12 matches, 58 x 58 pixels, lies in the middle of the 190 x 130 box.
printf 'grid 5 5\n+--+--+\n|  |  |\n+--+--+\n|  |  |\n+--+--+\nend\n' >"$work/grid.fig"
fig "$work/grid.fig" >"$work/grid.txt"
[ "$(head -n 1 "$work/grid.txt")" = $' 12 \r' ]
[ "$(sed -n 2p "$work/grid.txt")" = $' 69 , 36 , 4 \r' ]
grep -qx $' 66 , 39 , 0 \r' "$work/grid.txt"

# What cannot be drawn is named, and nothing is printed.
printf 'digits 0 0 : 6*4=4\n' >"$work/bad.fig"
if fig "$work/bad.fig" >"$work/bad.txt" 2>"$work/bad.err"; then exit 1; fi
[ ! -s "$work/bad.txt" ]
grep -q "is no glyph of digits" "$work/bad.err"
# Output that cannot be written is said once, with the script's error status.
if [ -w /dev/full ]; then
  status=0
  fig "$work/grid.fig" >/dev/full 2>"$work/full.err" || status=$?
  [ "$status" = 3 ]
  [ "$(grep -c "cannot write standard output" "$work/full.err")" = 1 ]
  [ "$(wc -l <"$work/full.err")" = 1 ]
fi
echo "matchfig: ok"
