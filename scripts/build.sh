#!/usr/bin/env bash
# Configures and builds into build/ (or $ORVEL_BUILD_DIR) with the given build type; the build
# also writes the Data tree and config.cfg next to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-RelWithDebInfo}"
dir="${ORVEL_BUILD_DIR:-build}"
echo "build: configuring $dir ($type)"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DORVEL_WERROR=ON > "$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
echo "build: compiling with $(nproc) jobs"
cmake --build "$dir" -j "$(nproc)"
