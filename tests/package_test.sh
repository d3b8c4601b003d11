#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` builds it from the build folder: its control fields and its
# files, the manual pages rendered without a warning, the software-centre metadata valid, and
# every program answering --version with the project's version.
#   bash tests/package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for program in "$build/app/sparvel" "$build/tools/sparvel-check" "$build/tools/sparvel-render" \
               "$build/tools/sparvel-make"; do
  answer=$("$program" --version)
  [ "$answer" = "$(basename "$program") $version" ] || { echo "$program --version: $answer"; exit 1; }
done

for page in "$build"/man/*.[16]; do
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
done

if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$build"/*.metainfo.xml >"$work/validate" 2>&1 \
    || { cat "$work/validate"; exit 1; }
else
  echo "appstreamcli is not installed: the metadata was not validated"
fi

if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "package test skipped: dpkg-deb and dpkg-shlibdeps (dpkg-dev) are needed"
  exit 0
fi
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/sparvel_*.deb)

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sparvel ]
[ "$(field Version)" = "$version" ]
[ "$(field Section)" = games ]
field Depends | grep -q 'libqt6widgets6'
field Depends | grep -q 'libc6'

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' > "$work/files"
for file in /usr/games/sparvel /usr/bin/sparvel-check /usr/bin/sparvel-render /usr/bin/sparvel-make \
            /usr/libexec/sparvel/sparvel \
            /usr/share/sparvel/starter/Sparvel.txt /usr/share/sparvel/starter/MatchN.ico \
            /usr/share/applications/org.sparvel.Sparvel.desktop \
            /usr/share/metainfo/org.sparvel.Sparvel.metainfo.xml \
            /usr/share/icons/hicolor/128x128/apps/org.sparvel.Sparvel.png \
            /usr/share/icons/hicolor/scalable/apps/org.sparvel.Sparvel.svg \
            /usr/share/man/man6/sparvel.6.gz /usr/share/man/man1/sparvel-check.1.gz \
            /usr/share/man/man1/sparvel-render.1.gz /usr/share/man/man1/sparvel-make.1.gz \
            /usr/share/doc/sparvel/copyright /usr/share/doc/sparvel/changelog.gz; do
  grep -qx "$file" "$work/files" || { echo "not in the package: $file"; exit 1; }
done
# Everything lies below /usr: nothing in /usr/local, /etc or a home folder.
if grep -v -e '^/usr/' -e '^/$' "$work/files" | grep -q . || grep -q '^/usr/local' "$work/files"; then
  echo "files outside /usr:"; grep -v '^/usr/' "$work/files"; exit 1
fi

dpkg-deb -x "$deb" "$work/root"
grep -qx 'Exec=/usr/games/sparvel' "$work/root/usr/share/applications/org.sparvel.Sparvel.desktop"
# The programs are stripped, as a package ships them.
if command -v file >/dev/null 2>&1; then
  file "$work/root/usr/libexec/sparvel/sparvel" | grep -q 'stripped' \
    && ! file "$work/root/usr/libexec/sparvel/sparvel" | grep -q 'not stripped'
fi
echo "package ok: $(basename "$deb")"
