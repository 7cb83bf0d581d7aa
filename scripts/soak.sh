#!/usr/bin/env bash
# The soak run: builds the demo in release mode into build-soak/ (or $ORVEL_BUILD_DIR) and runs it
# scripted under Xvfb at a small window size, spawning a primitive every 50 frames until 300
# objects exist while the menu, the console and the light are worked in a repeating cycle. GL
# errors are checked after every frame and the resident memory is sampled once a second.
# Writes soak/report.md (with the input script, the output, the samples and the frame times) in
# the build folder, prints it, and fails on a crash, a GL error or memory growth after the last
# spawn. Not part of the test command.
#
#   ORVEL_SOAK_FRAMES     frames to run (20000)
#   ORVEL_SOAK_OBJECTS    objects to spawn (300; fewer when the run is too short to leave a
#                         quarter of it after the last spawn)
#   ORVEL_SOAK_SIZE       window size (160x120)
#   ORVEL_SOAK_TAIL_LIMIT_KB   allowed growth of resident memory after the last spawn (2048)
#   ORVEL_SOAK_SKIP_BUILD=1    run what the build folder already holds
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir="${ORVEL_BUILD_DIR:-build-soak}"
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac
frames="${ORVEL_SOAK_FRAMES:-20000}"
objects="${ORVEL_SOAK_OBJECTS:-300}"
size="${ORVEL_SOAK_SIZE:-160x120}"
tail_limit_kb="${ORVEL_SOAK_TAIL_LIMIT_KB:-2048}"
interval=50

# A quarter of the run, at least, comes after the last spawn: that is where growth is judged.
max_objects=$((frames * 3 / 4 / interval))
if [ "$objects" -gt "$max_objects" ]; then
  echo "soak: $frames frames leave room for $max_objects objects, not $objects"
  objects=$max_objects
fi
last_spawn=$((objects * interval))

if [ "${ORVEL_SOAK_SKIP_BUILD:-0}" != 1 ]; then
  bash scripts/setup.sh
  # The tests are left out: the soak needs only the program and its Data tree.
  echo "soak: configuring $dir (Release)"
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_WERROR=ON -DORVEL_BUILD_TESTS=OFF \
    > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  echo "soak: compiling with $(nproc) jobs"
  cmake --build "$dir" -j "$(nproc)"
fi
[ -x "$dir/orvel" ] || { echo "soak: $dir/orvel is missing"; exit 1; }

out="$dir/soak"
rm -rf "$out"
mkdir -p "$out"
python3 scripts/soak/make_input.py --frames "$frames" --objects "$objects" --interval "$interval" \
  "$out/input.txt"

# Screenshots pin frames to the wall clock so that the memory samples can be placed on frames.
anchors=(1 "$((last_spawn + 1))" "$frames")
shots=()
anchor_args=()
for frame in "${anchors[@]}"; do
  shots+=(--screenshot "$frame:$out/frame-$frame.png")
  anchor_args+=(--anchor "$frame:$out/frame-$frame.png")
done

echo "soak: $frames frames at $size, $objects objects, one every $interval frames (last in frame $last_spawn)"
started=$(date +%s)
code=0
(cd "$dir" && xvfb-run -a -s "-screen 0 1024x768x24" python3 "$root/scripts/soak/sample.py" \
  --rss "$out/rss.csv" --log "$out/output.txt" -- \
  ./orvel --hidden --windowed --width "${size%x*}" --height "${size#*x}" --frames "$frames" --no-sound \
  --input "$out/input.txt" --gl-errors --stats-csv "$out/frames.csv" "${shots[@]}") || code=$?
echo "soak: the run took $(($(date +%s) - started)) s and exited with code $code"

python3 scripts/soak/report.py --stats "$out/frames.csv" --rss "$out/rss.csv" --log "$out/output.txt" \
  --exit-code "$code" --frames "$frames" --objects "$objects" --last-spawn "$last_spawn" \
  --tail-limit-kb "$tail_limit_kb" "${anchor_args[@]}" --output "$out/report.md"
