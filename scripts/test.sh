#!/usr/bin/env bash
# Builds Vellix (warnings are errors) and runs every test, in the configuration
# of a preset of CMakePresets.json (VELLIX_PRESET: default, asan or tsan) in
# its build folder (or VELLIX_BUILD_DIR). Further arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset=${VELLIX_PRESET:-default}
if [[ $preset == default ]]; then
  build=${VELLIX_BUILD_DIR:-build}
else
  build=${VELLIX_BUILD_DIR:-build-$preset}
fi
cmake --preset "$preset" -B "$build" "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
