#!/usr/bin/env bash
# Builds everything and runs the whole test suite; GL tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/check-format.sh
python3 scripts/check-layers.py
ORVEL_BUILD_DIR=build bash scripts/build.sh RelWithDebInfo
bash scripts/check-init.sh build
echo "test: running the suite"
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$(nproc)" --output-on-failure --timeout 600
