#!/usr/bin/env bash
# Builds the demo and runs it: in a window when a display is available; otherwise under Xvfb for
# a fixed number of frames, writing a screenshot and printing the frame statistics.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ORVEL_BUILD_DIR=build bash scripts/build.sh RelWithDebInfo
cd build

source ../scripts/display.sh
if display_answers; then
  echo "demo: running in a window (Escape opens the menu; Quit ends the program)"
  exec ./orvel "$@"
fi
frames="${ORVEL_DEMO_FRAMES:-300}"
echo "demo: no display; running $frames frames under Xvfb"
# A headless machine has no sound card: OpenAL Soft's null backend plays the music into nothing,
# instead of every backend's probing errors ending in "no device".
ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}" xvfb-run -a -s "-screen 0 1024x768x24" ./orvel --hidden --windowed --frames "$frames" \
  --input ../scripts/demo-input.txt --screenshot "$frames:demo-screenshot.png" --stats "$@"
echo "demo: screenshot written to $(pwd)/demo-screenshot.png"
