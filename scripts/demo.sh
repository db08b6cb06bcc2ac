#!/usr/bin/env bash
# Builds Vellix and converts the bundled sample text with vellix into a
# compressed database and back, then checks the round trip.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vellix-cli
vellix=build/programs/vellix/vellix
out=build/demo
rm -rf "$out"
mkdir -p "$out/settings"
cp examples/sample.txt "$out/sample.txt"
# Settings of its own, so the demonstration neither reads nor changes yours.
export XDG_CONFIG_HOME="$PWD/$out/settings"
"$vellix" --yes --format pdb --source-txt-encoding UTF-8 --pdb-encoding Win-W "$out/sample.txt"
"$vellix" --yes --format txt --source-pdb-encoding Win-W --txt-encoding UTF-8 "$out/sample (Win-W).pdb"
# Described with the German group's letters, so the encoding is guessed rather
# than taken from the generic group's single encoding.
"$vellix" --lang-group 3 --info "$out/sample (Win-W).pdb"
if cmp -s examples/sample.txt "$out/sample (UTF-8).txt"; then
  echo "Round trip OK: $out/sample (Win-W).pdb ($(stat -c %s "$out/sample (Win-W).pdb") bytes) reads back unchanged."
else
  echo "Round trip differs: compare examples/sample.txt and $out/sample (UTF-8).txt" >&2
  exit 1
fi
