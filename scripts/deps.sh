#!/usr/bin/env bash
# Installs the Debian packages Vellix needs to build and test, when missing.
# With --list, prints the packages of the build and its tests and installs
# nothing (debian/control build-depends on the same).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libicu-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest gettext libxml2-dev libzip-dev)
# The desktop program vellix-converter and its tests: Qt 6 Widgets (uic comes
# with it), the SVG image plugin for its icons, the toolkit's own translations
# (file dialogs, standard buttons), a private session bus for the
# single-instance tests, and the validators of its desktop files.
packages+=(qt6-base-dev libqt6svg6 qt6-translations-l10n dbus-daemon appstream desktop-file-utils shared-mime-info)
# The shells whose completion of vellix the tests drive (bash is there
# already), and the checkers of the manual pages.
packages+=(zsh fish groff-base mandoc)
if [[ "${1:-}" == "--list" ]]; then
  echo "${packages[*]}"
  exit 0
fi
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
# With --packaging, what building and checking the Debian packages takes too.
if [[ "${1:-}" == "--packaging" ]]; then
  packages+=(debhelper dpkg-dev fakeroot lintian)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
