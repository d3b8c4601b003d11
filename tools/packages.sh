# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages named that are not installed yet (with sudo unless root).
# Sourced by the project's scripts. On a machine without apt-get it names the packages, with
# their Fedora and Arch names where they differ, and goes on: the build then finds them or says
# what is missing.

# The Fedora and the Arch name of a Debian package ("-" where that system has none).
other_names() {
  case "$1" in
    cmake|make|clang|xdotool|poppler-utils|appstream|gettext|desktop-file-utils) echo "$1 $1" ;;
    python3) echo "python3 python" ;;
    g++) echo "gcc-c++ gcc" ;;
    qt6-base-dev) echo "qt6-qtbase-devel qt6-base" ;;
    qt6-svg-dev) echo "qt6-qtsvg-devel qt6-svg" ;;
    libgl-dev) echo "mesa-libGL-devel libglvnd" ;;
    libclang-rt-14-dev) echo "compiler-rt compiler-rt" ;;
    libbenchmark-dev) echo "google-benchmark-devel benchmark" ;;
    xvfb) echo "xorg-x11-server-Xvfb xorg-server-xvfb" ;;
    imagemagick) echo "ImageMagick imagemagick" ;;
    openbox) echo "openbox openbox" ;;
    x11-utils) echo "xwininfo+xprop xorg-xwininfo+xorg-xprop" ;;
    weston) echo "weston weston" ;;
    qt6-wayland) echo "qt6-qtwayland qt6-wayland" ;;
    fonts-noto-core) echo "google-noto-sans-fonts noto-fonts" ;;
    fonts-cantarell) echo "abattis-cantarell-fonts cantarell-fonts" ;;
    fonts-dejavu-core) echo "dejavu-sans-fonts ttf-dejavu" ;;
    *) echo "- -" ;;
  esac
}

need_packages() {
  local package
  if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This machine has no apt-get, so nothing is installed. Sparvel needs these packages:"
    printf '  %-22s %-26s %s\n' Debian Fedora Arch
    for package in "$@"; do
      # shellcheck disable=SC2046
      printf '  %-22s %-26s %s\n' "$package" $(other_names "$package")
    done
    return 0
  fi
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
