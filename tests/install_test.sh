#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a user gets: the launcher on the
# PATH, the program, its files, the desktop entry, and the seeding of the user's data folder,
# which copies the starter library only when the user has none; the launcher hands a library file
# named on its command line on as a full path; and the uninstall target takes away every file
# installed and every folder the install made, and nothing else.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

installed_files() {
  for file in bin/sparvel bin/sparvel-check bin/sparvel-render bin/sparvel-make libexec/sparvel/sparvel \
              share/sparvel/starter/Sparvel.txt \
              share/sparvel/starter/MatchN.ico share/sparvel/starter/MatchNNW.ico \
              share/applications/org.sparvel.Sparvel.desktop \
              share/icons/hicolor/16x16/apps/org.sparvel.Sparvel.png \
              share/icons/hicolor/128x128/apps/org.sparvel.Sparvel.png \
              share/icons/hicolor/256x256/apps/org.sparvel.Sparvel.png \
              share/icons/hicolor/scalable/apps/org.sparvel.Sparvel.svg \
              share/icons/hicolor/symbolic/apps/org.sparvel.Sparvel-symbolic.svg \
              share/metainfo/org.sparvel.Sparvel.metainfo.xml share/man/man6/sparvel.6.gz \
              share/man/man1/sparvel-check.1.gz share/man/man1/sparvel-render.1.gz \
              share/man/man1/sparvel-make.1.gz \
              share/doc/sparvel/copyright share/doc/sparvel/changelog.gz \
              share/doc/sparvel/sparvel-tricks.pdf; do
    [ -e "$1/$file" ] || { echo "not installed: $file"; exit 1; }
  done
  [ "$(ls "$1"/share/sparvel/starter/Match*.ico | wc -l)" -eq 16 ]
}
uninstall() {
  cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 \
    || { cat "$work/uninstall.log"; exit 1; }
}

# Into a prefix whose path holds a space and that already has a few folders, one of them empty and
# one holding a file of another program's; installed twice over, as after a rebuild.
prefix="$work/with space"
mkdir -p "$prefix/share/applications" "$prefix/share/icons/hicolor"
echo other > "$prefix/share/icons/hicolor/index.theme"
(cd "$prefix" && find . | sort) > "$work/before"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake --install "$build" --prefix "$prefix" >/dev/null
installed_files "$prefix"
entry="$prefix/share/applications/org.sparvel.Sparvel.desktop"
grep -qx "Exec=\"$prefix/bin/sparvel\" %f" "$entry" || { grep Exec "$entry"; exit 1; }
grep -qx "Exec=\"$prefix/bin/sparvel\" --coach %f" "$entry" || { grep Exec "$entry"; exit 1; }
grep -qx 'Icon=org.sparvel.Sparvel' "$entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry"
fi
# Everything installed is in the manifest, so the uninstall target leaves the prefix as it was.
uninstall
(cd "$prefix" && find . | sort) > "$work/after"
diff "$work/before" "$work/after" || { echo "left behind or taken away by the uninstall"; exit 1; }
rm -rf "$prefix"
# Run again, it finds nothing to do.
uninstall
grep -q 'Nothing to uninstall' "$work/uninstall.log"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
installed_files "$prefix"
grep -qx "Exec=$prefix/bin/sparvel %f" "$prefix/share/applications/org.sparvel.Sparvel.desktop"
grep -qx "Exec=$prefix/bin/sparvel --coach %f" "$prefix/share/applications/org.sparvel.Sparvel.desktop"

# Asking for the version or the usage touches no data folder; an unknown option ends with the
# program's status.
[ "$(XDG_DATA_HOME="$work/untouched" "$prefix/bin/sparvel" --version)" = "sparvel $(
  "$prefix/bin/sparvel-check" --version | cut -d' ' -f2)" ]
XDG_DATA_HOME="$work/untouched" "$prefix/bin/sparvel" --help | grep -q '^Usage: sparvel \[FILE\]$'
[ ! -e "$work/untouched" ]
status=0
XDG_DATA_HOME="$work/elsewhere" "$prefix/bin/sparvel" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || { echo "unknown option: status $status"; exit 1; }

# The launcher finds its program beside it, so the installed tree may be moved; here it is run
# through a link on the PATH, and the program is stood in for by one that tells where it runs and
# what it was given.
mv "$prefix" "$work/moved"
prefix="$work/moved"
mkdir "$work/path"
ln -s "$prefix/bin/sparvel" "$work/path/sparvel"
stand_in() {
  printf '#!/bin/sh\npwd\nfor arg do echo "$arg"; done\n' > "$1/libexec/sparvel/sparvel"
  chmod +x "$1/libexec/sparvel/sparvel"
}
stand_in "$prefix"

export XDG_DATA_HOME="$work/home/.local/share"
ran_in=$(PATH="$work/path:$PATH" sparvel)
[ "$ran_in" = "$XDG_DATA_HOME/sparvel" ] || { echo "ran in $ran_in"; exit 1; }
cmp "$prefix/share/sparvel/starter/Sparvel.txt" "$XDG_DATA_HOME/sparvel/Sparvel.txt"
[ "$(ls "$XDG_DATA_HOME"/sparvel/Match*.ico | wc -l)" -eq 16 ]

# A library file named on the command line is named from where the launcher was started; options,
# and the value of a toolkit option, are handed on as they are.
mkdir "$work/club"
(cd "$work/club" && PATH="$work/path:$PATH" sparvel -style Fusion tricks.txt -- -odd.txt /srv/x.txt) \
  > "$work/given"
printf '%s\n' "$XDG_DATA_HOME/sparvel" -style Fusion "$work/club/tricks.txt" -- \
  "$work/club/-odd.txt" /srv/x.txt | diff - "$work/given"
# So does the desktop entry's second action, the window with the coach.
(cd "$work/club" && PATH="$work/path:$PATH" sparvel --coach tricks.txt) > "$work/given"
printf '%s\n' "$XDG_DATA_HOME/sparvel" --coach "$work/club/tricks.txt" | diff - "$work/given"

# A library the user has changed is never overwritten: not by the launcher, and not by
# installing again with the user's own data folder as the prefix.
printf '*Mine\r\n' > "$XDG_DATA_HOME/sparvel/Sparvel.txt"
PATH="$work/path:$PATH" sparvel >/dev/null
cmake --install "$build" --prefix "$work/home/.local" >/dev/null
stand_in "$work/home/.local"
PATH="$work/home/.local/bin:$PATH" sparvel >/dev/null
[ "$(cat "$XDG_DATA_HOME/sparvel/Sparvel.txt")" = "$(printf '*Mine\r')" ]
# Nor by uninstalling: the data folder, which holds more than the install put there, stays with
# the user's library and pictures in it; the folders the install made go.
uninstall
[ "$(cat "$XDG_DATA_HOME/sparvel/Sparvel.txt")" = "$(printf '*Mine\r')" ]
[ "$(ls "$XDG_DATA_HOME"/sparvel/Match*.ico | wc -l)" -eq 16 ]
[ ! -e "$XDG_DATA_HOME/sparvel/starter" ] && [ ! -e "$work/home/.local/bin" ] \
  && [ ! -e "$XDG_DATA_HOME/applications" ] || { echo "uninstall left the install's folders"; exit 1; }

# The installed checker finds the starter library clean.
summary=$("$prefix/bin/sparvel-check" "$prefix/share/sparvel/starter/Sparvel.txt" | tail -n 1)
case "$summary" in *" 0 errors, 0 warnings") ;; *) echo "starter: $summary" >&2; exit 1 ;; esac
starter=${summary%% *}
# The installed renderer draws the starter library.
"$prefix/bin/sparvel-render" "$prefix/share/sparvel/starter/Sparvel.txt" --png "$work/pictures" --trick 1 2>/dev/null
[ -s "$work/pictures/001-trick.png" ] && [ -s "$work/pictures/001-solution.png" ]
# The installed maker adds tricks to a copy of the starter library, and the checker finds them
# clean: the warnings are the starter's.
cp "$prefix/share/sparvel/starter/Sparvel.txt" "$work/more.txt"
"$prefix/bin/sparvel-make" equations --count 50 --seed 1 --append "$work/more.txt" >/dev/null
"$prefix/bin/sparvel-check" "$work/more.txt" | tail -n 1 \
  | grep -qx "$((starter + 50)) tricks, 0 errors, ${summary##*errors, }"
echo "install ok"
