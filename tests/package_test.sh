#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as `cpack -G DEB` builds it from the build folder: its control fields and its
# files, lintian at its most pedantic finding nothing, the manual pages rendered without a warning,
# the translations complete and merged into a desktop entry and metadata that validate, the
# releases of the changelog and the metadata agreeing, and every program answering --version with
# the project's version.
#   bash tests/package_test.sh BUILD_DIR VERSION SOURCE_DIR HARDENED
# The package is made only from a build with the distribution's hardening flags (HARDENED ON).
set -euo pipefail
build=$1
version=$2
source=$3
hardened=$4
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

# Every catalogue compiles, translates every text of the template, and the template holds the
# texts of the desktop entry and the metadata as they are now.
languages=$(grep -v '^#' "$source/po/LINGUAS")
(cd "$source" && cmake -DXGETTEXT=xgettext -DVERSION="$version" -DPOT="$work/now.pot" \
   -P packaging/pot.cmake)
msgcmp --use-untranslated "$source/po/sparvel.pot" "$work/now.pot" \
  || { echo "po/sparvel.pot is out of date: cmake --build BUILD --target sparvel_pot"; exit 1; }
for language in $languages; do
  statistics=$(msgfmt --check --statistics -o /dev/null "$source/po/$language.po" 2>&1)
  case "$statistics" in
    *" translated messages.") ;;
    *) echo "po/$language.po: $statistics"; exit 1 ;;
  esac
  msgcmp "$source/po/$language.po" "$work/now.pot"
done

# The metadata as the build made it, with none of the packager's addresses given, and once more
# with all of them, an & among them.
validate() {
  appstreamcli validate --no-net "$1" >"$work/validate" 2>&1 || { cat "$work/validate"; exit 1; }
}
if command -v appstreamcli >/dev/null 2>&1; then
  validate "$build"/*.metainfo.xml
  cmake -DTEMPLATE="$source/packaging/metainfo.xml.in" -DOUTPUT="$work/given.metainfo.xml" \
        -DAPP_ID=org.sparvel.Sparvel -DHOMEPAGE='https://sparvel.test/?lang=en&x=1' \
        -DBUG_TRACKER=https://sparvel.test/bugs -DCONTACT=packager@sparvel.test \
        -DSCREENSHOTS=https://sparvel.test/shots/ -P "$source/packaging/metainfo.cmake"
  validate "$work/given.metainfo.xml"
  grep -q '<url type="homepage">https://sparvel.test/?lang=en&amp;x=1</url>' "$work/given.metainfo.xml"
  grep -q '<update_contact>packager@sparvel.test</update_contact>' "$work/given.metainfo.xml"
  grep -q '<image>https://sparvel.test/shots/solution.png</image>' "$work/given.metainfo.xml"
  ! grep -q -e '<url' -e '<update_contact>' -e '<screenshot' "$build"/untranslated/*.metainfo.xml
else
  echo "appstreamcli is not installed: the metadata was not validated"
fi
for language in $languages; do
  grep -q "<summary xml:lang=\"$language\">" "$build"/*.metainfo.xml \
    || { echo "the metadata has no summary in $language"; exit 1; }
done

# The newest release is this version, and the changelog and the metadata list the same releases
# on the same days.
releases_of_metainfo=$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' \
                       "$source/packaging/metainfo.xml.in")
sed "s/@SPARVEL_CHANGELOG_BY@/Test <test@sparvel.test>/" "$source/packaging/changelog.in" \
  > "$work/changelog"
releases_of_changelog=$(dpkg-parsechangelog -l "$work/changelog" --all --format rfc822 \
                          | sed -n 's/^Version: //p; s/^Timestamp: //p' | paste -d' ' - - \
                          | while read -r release stamp; do
                              echo "$release $(date -u -d "@$stamp" +%F)"
                            done)
[ "$releases_of_metainfo" = "$releases_of_changelog" ] \
  || { printf 'metainfo:\n%s\nchangelog:\n%s\n' "$releases_of_metainfo" "$releases_of_changelog"; exit 1; }
[ "${releases_of_metainfo%% *}" = "$version" ]

if ! command -v dpkg-deb >/dev/null 2>&1 || ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "package test skipped: dpkg-deb and dpkg-shlibdeps (dpkg-dev) are needed"
  exit 0
fi
if [ "$hardened" != ON ]; then
  echo "package not made: this build is not made with the distribution's hardening flags"
  exit 0
fi
# A build configured without a maintainer is given one here, as a packager may give it to cpack.
maintainer=()
grep -q '^SPARVEL_MAINTAINER:STRING=.' "$build/CMakeCache.txt" \
  || maintainer=(-D 'CPACK_DEBIAN_PACKAGE_MAINTAINER=Package Test <package-test@sparvel.test>')
(cd "$build" && cpack -G DEB -B "$work/out" "${maintainer[@]}" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/sparvel_*.deb)

if command -v lintian >/dev/null 2>&1; then
  lintian --pedantic --info --display-experimental "$deb" 2>&1 \
    | grep -v '^running with root privileges is not recommended!$' > "$work/lintian" || true
  [ ! -s "$work/lintian" ] || { cat "$work/lintian"; exit 1; }
else
  echo "lintian is not installed: the package was not checked with it"
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sparvel ]
[ "$(field Version)" = "$version" ]
[ "$(field Section)" = games ]
field Maintainer | grep -q '<.*@.*>'
field Depends | grep -q 'libqt6widgets6'
field Depends | grep -q 'libc6'

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' > "$work/files"
for file in /usr/games/sparvel /usr/games/sparvel-check /usr/games/sparvel-render \
            /usr/games/sparvel-make /usr/libexec/sparvel/sparvel \
            /usr/share/sparvel/starter/Sparvel.txt /usr/share/sparvel/starter/MatchN.ico \
            /usr/share/applications/org.sparvel.Sparvel.desktop \
            /usr/share/metainfo/org.sparvel.Sparvel.metainfo.xml \
            /usr/share/icons/hicolor/128x128/apps/org.sparvel.Sparvel.png \
            /usr/share/icons/hicolor/scalable/apps/org.sparvel.Sparvel.svg \
            /usr/share/icons/hicolor/symbolic/apps/org.sparvel.Sparvel-symbolic.svg \
            /usr/share/man/man6/sparvel.6.gz /usr/share/man/man1/sparvel-check.1.gz \
            /usr/share/man/man1/sparvel-render.1.gz /usr/share/man/man1/sparvel-make.1.gz \
            /usr/share/doc/sparvel/copyright /usr/share/doc/sparvel/changelog.gz \
            /usr/share/doc/sparvel/sparvel-tricks.pdf \
            /usr/share/lintian/overrides/sparvel; do
  grep -qx "$file" "$work/files" || { echo "not in the package: $file"; exit 1; }
done
# Everything lies below /usr: nothing in /usr/local, /etc or a home folder, and no program in
# /usr/bin beside a game's.
if grep -v -e '^/usr/' -e '^/$' "$work/files" | grep -q . || grep -q -e '^/usr/local' -e '^/usr/bin' "$work/files"; then
  echo "files outside their places:"; grep -v -e '^/usr/' -e '^/usr/games' "$work/files"; exit 1
fi

dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/org.sparvel.Sparvel.desktop"
grep -qx 'Exec=/usr/games/sparvel %f' "$entry"
# Its second action, the window with the coach, is named in every language too.
grep -qx 'Actions=coach;' "$entry"
action=$(sed -n '/^\[Desktop Action coach\]$/,/^\[/p' "$entry")
grep -qx 'Exec=/usr/games/sparvel --coach %f' <<<"$action"
for language in $languages; do
  grep -q "^Name\[$language\]=." <<<"$action" \
    || { echo "no Name[$language] of the coach action in the desktop entry"; exit 1; }
done
# The desktop entry validates with every translation, and each language has each text.
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry"
fi
for language in $languages; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$entry" || { echo "no $key[$language] in the desktop entry"; exit 1; }
  done
done
# The package's changelog is a Debian changelog signed by the package's maintainer.
gzip -dc "$work/root/usr/share/doc/sparvel/changelog.gz" > "$work/packaged-changelog"
[ "$(dpkg-parsechangelog -l "$work/packaged-changelog" -S Maintainer)" = "$(field Maintainer)" ]
echo "package ok: $(basename "$deb")"
