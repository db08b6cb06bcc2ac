#!/usr/bin/env bash
# Builds the Debian packages of Vellix into dist/: installs what the build and
# the packaging need when missing, builds a copy of the source tree in
# build-deb/ with dpkg-buildpackage (the tests run during the build unless
# DEB_BUILD_OPTIONS holds nocheck), and checks the packages with lintian,
# failing on any error or warning. The source tree itself is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

scripts/deps.sh --packaging

# The packages build-depend on what scripts/deps.sh installs for the build
# (build-essential is implied); a package added to one but not the other
# would build here and fail elsewhere.
deps=$(scripts/deps.sh --list | tr ' ' '\n' | grep -vx build-essential | sort)
build_deps=$(sed -n '/^Build-Depends:/,/^$/p' debian/control | sed 's/^Build-Depends://' | tr ',' '\n' |
  sed 's/[<(].*//; s/^ *//; s/ *$//' | grep -v '^$' | grep -vx debhelper-compat | sort)
if [[ "$deps" != "$build_deps" ]]; then
  echo "debian/control's Build-Depends differ from what scripts/deps.sh installs:" >&2
  diff <(echo "$deps") <(echo "$build_deps") | sed -n 's/^</  only in scripts\/deps.sh:/p; s/^>/  only in debian\/control:/p' >&2
  exit 1
fi

version=$(dpkg-parsechangelog -S Version)
work=build-deb
rm -rf "$work" dist
mkdir -p "$work/vellix-$version" dist
# The files of the source tree, without its build folders and version control.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    if [[ -e $f ]]; then printf '%s\0' "$f"; fi
  done | xargs -0 cp --parents -t "$work/vellix-$version" --
else
  tar -C "$source" --exclude='./build*' --exclude=./dist --exclude='./obj-*' -cf - . |
    tar -C "$work/vellix-$version" -xf -
fi

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
start=$SECONDS
(cd "$work/vellix-$version" && dpkg-buildpackage -us -uc -b)
echo "Packages built in $((SECONDS - start)) s"
mv "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes dist/
mv "$work"/*.ddeb dist/ 2>/dev/null || true

echo "== lintian"
lintian --fail-on error,warning dist/*.changes
ls -l dist/
