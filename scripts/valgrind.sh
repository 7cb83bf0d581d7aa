#!/usr/bin/env bash
# Runs a short demo session under valgrind's memcheck: a build with debug information in
# build-valgrind/ (or $ORVEL_VALGRIND_DIR), 30 hidden frames (ORVEL_VALGRIND_FRAMES) at 160x120
# with a primitive spawned, the menu and the console opened. Fails on any invalid read or write or
# use of an uninitialised value that is not suppressed below. Leaks are not checked here (the
# sanitizer build does that). Not part of the test command: it takes several minutes.
#
# Mesa draws on one thread (LP_NUM_THREADS=0) so that memcheck follows a single rasteriser; even so
# each frame takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir="${ORVEL_VALGRIND_DIR:-build-valgrind}"
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
frames="${ORVEL_VALGRIND_FRAMES:-30}"
command -v valgrind > /dev/null || { echo "valgrind: the valgrind package is not installed"; exit 1; }

if [ "${ORVEL_VALGRIND_SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/setup.sh
  echo "valgrind: configuring $dir (RelWithDebInfo)"
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEL_WERROR=ON -DORVEL_BUILD_TESTS=OFF \
    > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  echo "valgrind: compiling with $(nproc) jobs"
  cmake --build "$dir" -j "$(nproc)"
fi
[ -x "$dir/orvel" ] || { echo "valgrind: $dir/orvel is missing"; exit 1; }

out="$dir/valgrind"
rm -rf "$out"
mkdir -p "$out"
cat > "$out/input.txt" << 'SCRIPT'
2 tap 1
6 tap Escape
10 tap Escape
14 text `
18 text hi
22 text `
24 key KP8 down
26 key KP8 up
SCRIPT

# Reads inside the system's libraries, with the engine's arguments valid:
# - Mesa, drawing the water's immediate-mode strips with its position-invariant vertex program,
#   reads 4 bytes past a block the driver allocated itself when it compiled that program;
# - the dynamic loader's word-wise strncmp reads past the end of a library search path while a
#   library is opened at run time.
cat > "$out/system.supp" << 'SUPP'
{
   mesa-position-invariant-program-state-read
   Memcheck:Addr4
   obj:*/dri/swrast_dri.so
   ...
   fun:_ZN6CWater4DrawERK7CCamera
}
{
   loader-strncmp-over-read
   Memcheck:Addr8
   fun:strncmp
   fun:is_dst
}
SUPP

echo "valgrind: $frames frames under memcheck"
started=$(date +%s)
code=0
(cd "$dir" && LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1024x768x24" \
  valgrind --error-exitcode=1 --leak-check=no --num-callers=30 --suppressions="$out/system.supp" \
  --log-file="$out/memcheck.txt" \
  ./orvel --hidden --windowed --width 160 --height 120 --frames "$frames" --no-sound --gl-errors \
  --input "$out/input.txt" > "$out/output.txt" 2>&1) || code=$?
echo "valgrind: finished in $(($(date +%s) - started)) s with exit code $code"
grep -E "ERROR SUMMARY|^GL errors" "$out/memcheck.txt" "$out/output.txt" | sed "s|$out/||" || true
if [ "$code" -ne 0 ]; then
  echo "valgrind: errors or a failed run; the reports are in $out/memcheck.txt"
  exit 1
fi
echo "valgrind: clean"
