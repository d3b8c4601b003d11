#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a user gets: the launcher on the
# PATH, the program, its files, the desktop entry, and the seeding of the user's data folder,
# which copies the starter library only when the user has none.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/sparvel bin/sparvel-check bin/sparvel-render bin/sparvel-make libexec/sparvel/sparvel \
            share/sparvel/starter/Sparvel.txt \
            share/sparvel/starter/MatchN.ico share/sparvel/starter/MatchNNW.ico \
            share/applications/org.sparvel.Sparvel.desktop \
            share/icons/hicolor/16x16/apps/org.sparvel.Sparvel.png \
            share/icons/hicolor/128x128/apps/org.sparvel.Sparvel.png \
            share/icons/hicolor/256x256/apps/org.sparvel.Sparvel.png \
            share/icons/hicolor/scalable/apps/org.sparvel.Sparvel.svg \
            share/metainfo/org.sparvel.Sparvel.metainfo.xml share/man/man6/sparvel.6.gz \
            share/man/man1/sparvel-check.1.gz share/man/man1/sparvel-render.1.gz \
            share/man/man1/sparvel-make.1.gz \
            share/doc/sparvel/copyright; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
grep -qx "Exec=$prefix/bin/sparvel" "$prefix/share/applications/org.sparvel.Sparvel.desktop"
grep -qx 'Icon=org.sparvel.Sparvel' "$prefix/share/applications/org.sparvel.Sparvel.desktop"
[ "$(ls "$prefix"/share/sparvel/starter/Match*.ico | wc -l)" -eq 16 ]

# Asking for the version touches no data folder.
[ "$(XDG_DATA_HOME="$work/untouched" "$prefix/bin/sparvel" --version)" = "sparvel $(
  "$prefix/bin/sparvel-check" --version | cut -d' ' -f2)" ]
[ ! -e "$work/untouched" ]

# The launcher finds its program beside it, so the installed tree may be moved; here it is run
# through a link on the PATH, and the program is stood in for by one that tells where it runs.
mv "$prefix" "$work/moved"
prefix="$work/moved"
mkdir "$work/path"
ln -s "$prefix/bin/sparvel" "$work/path/sparvel"
stand_in() {
  printf '#!/bin/sh\npwd\n' > "$1/libexec/sparvel/sparvel"
  chmod +x "$1/libexec/sparvel/sparvel"
}
stand_in "$prefix"

export XDG_DATA_HOME="$work/home/.local/share"
ran_in=$(PATH="$work/path:$PATH" sparvel)
[ "$ran_in" = "$XDG_DATA_HOME/sparvel" ] || { echo "ran in $ran_in"; exit 1; }
cmp "$prefix/share/sparvel/starter/Sparvel.txt" "$XDG_DATA_HOME/sparvel/Sparvel.txt"
[ "$(ls "$XDG_DATA_HOME"/sparvel/Match*.ico | wc -l)" -eq 16 ]

# A library the user has changed is never overwritten: not by the launcher, and not by
# installing again with the user's own data folder as the prefix.
printf '*Mine\r\n' > "$XDG_DATA_HOME/sparvel/Sparvel.txt"
PATH="$work/path:$PATH" sparvel >/dev/null
cmake --install "$build" --prefix "$work/home/.local" >/dev/null
stand_in "$work/home/.local"
PATH="$work/home/.local/bin:$PATH" sparvel >/dev/null
[ "$(cat "$XDG_DATA_HOME/sparvel/Sparvel.txt")" = "$(printf '*Mine\r')" ]

# The installed checker finds the starter library clean.
summary=$("$prefix/bin/sparvel-check" "$prefix/share/sparvel/starter/Sparvel.txt" | tail -n 1)
case "$summary" in *" 0 errors, 0 warnings") ;; *) echo "starter: $summary" >&2; exit 1 ;; esac
starter=${summary%% *}
# The installed renderer draws the starter library.
"$prefix/bin/sparvel-render" "$prefix/share/sparvel/starter/Sparvel.txt" --png "$work/pictures" --trick 1 2>/dev/null
[ -s "$work/pictures/001-trick.png" ] && [ -s "$work/pictures/001-solution.png" ]
# The installed maker adds tricks to a copy of the starter library, and the checker finds them
# clean.
cp "$prefix/share/sparvel/starter/Sparvel.txt" "$work/more.txt"
"$prefix/bin/sparvel-make" equations --count 50 --seed 1 --append "$work/more.txt" >/dev/null
"$prefix/bin/sparvel-check" "$work/more.txt" | tail -n 1 | grep -qx "$((starter + 50)) tricks, 0 errors, 0 warnings"
echo "install ok"
