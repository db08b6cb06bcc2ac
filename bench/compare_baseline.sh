#!/usr/bin/env bash
# Builds the library at a baseline commit (default ad8bf87) and as it is now,
# each in its own folder under build-baseline/, builds engine_speed_bench
# against both, and prints their figures side by side.
#   bench/compare_baseline.sh [commit]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-ad8bf87}
root=build-baseline
mkdir -p "$root"

# The baseline's sources from git; today's sources as they are in the tree.
rm -rf "$root/src-base"
mkdir -p "$root/src-base"
git archive "$base" | tar -x -C "$root/src-base"

build_library() {  # source folder, build folder
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DVELLIX_BENCH=OFF >/dev/null
  cmake --build "$2" --target vellix >/dev/null
}
build_bench() {  # source folder, build folder, program
  ${CXX:-c++} -std=c++20 -O2 -I"$1" -I. bench/engine_speed_bench.cpp \
    -L"$2" -lvellix -Wl,-rpath,"$PWD/$2" -o "$3"
}

build_library "$root/src-base" "$root/base"
build_library . "$root/now"
build_bench "$root/src-base" "$root/base" "$root/speed-base"
build_bench . "$root/now" "$root/speed-now"

"$root/speed-base" >"$root/base.txt"
"$root/speed-now" >"$root/now.txt"
printf '%-24s %12s %12s %8s\n' figure "$base" now ratio
paste -d' ' "$root/base.txt" "$root/now.txt" | while read -r name before _ after; do
  ratio=$(awk -v a="$after" -v b="$before" 'BEGIN { if (b != 0) printf "%.2f", a / b; else print "-" }')
  printf '%-24s %12s %12s %8s\n' "$name" "$before" "$after" "$ratio"
done
