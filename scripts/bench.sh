#!/usr/bin/env bash
# The benchmark command: builds in release mode into build-release/, runs every micro-benchmark of
# bench/ and the demo along its fixed scripted flight (bench/demo-flight.txt) at 1024x768, 640x480
# and 160x120 (the frame's fixed cost, with almost no pixels), then the thrown-objects run
# (bench/throw-objects.txt), then the peer engine side by side (../shared/peer/run.sh, when that
# folder is there), and writes build-release/bench-results/report.md and chart.png beside the raw
# output.
# Not part of the test command. Without a display it runs under Xvfb. Every run stays on the cores
# the caller allowed (taskset, cgroups); the two-core run takes the first two of them.
#
#   ORVEL_BENCH_FRAMES   frames of each demo run (400: the whole flight)
#   ORVEL_BENCH_SIZES    demo sizes (default "1024x768 640x480 160x120")
#   ORVEL_BENCH_SKIP_BUILD=1   measure what build-release/ already holds
#   ORVEL_BENCH_THROWS=0 leave out the thrown-objects run
#   ORVEL_BENCH_PEER_REPS    alternating runs of each engine per size and view (3; 0 leaves the
#                            peer out)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
dir="$root/build-release"
results="$dir/bench-results"
frames="${ORVEL_BENCH_FRAMES:-400}"
sizes="${ORVEL_BENCH_SIZES:-1024x768 640x480 160x120}"
peer="$root/../shared/peer"
peer_reps="${ORVEL_BENCH_PEER_REPS:-3}"

if [ -z "${ORVEL_BENCH_MEASURING:-}" ]; then
  if [ -f "$peer/run.sh" ] && [ "$peer_reps" != 0 ]; then
    bash scripts/setup.sh --peer
  else
    bash scripts/setup.sh
  fi
  if [ "${ORVEL_BENCH_SKIP_BUILD:-0}" != 1 ]; then
    echo "bench: configuring $dir (Release)"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_WERROR=ON -DORVEL_BUILD_TESTS=OFF \
      > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    echo "bench: compiling with $(nproc) jobs"
    cmake --build "$dir" -j "$(nproc)"
  fi
  [ -x "$dir/bench/report/bench_report" ] || { echo "bench: $dir/bench/report/bench_report is missing"; exit 1; }
  rm -rf "$results"
  mkdir -p "$results"
  # The measurements need an X server; the start-up time must not include starting one.
  if [ -n "${DISPLAY:-}" ] && xset q > /dev/null 2>&1; then
    ORVEL_BENCH_MEASURING=1 bash "$0"
  else
    ORVEL_BENCH_MEASURING=1 xvfb-run -a -s "-screen 0 1024x768x24" bash "$0"
  fi
  machine="$(nproc) cores, $(free -g | awk '/^Mem:/ {print $2}') GiB, $(uname -sr)"
  "$dir/bench/report/bench_report" "$results" "Measured on $machine, $(date -u +%Y-%m-%d)."
  echo "bench: report in $results/report.md, chart in $results/chart.png"
  exit 0
fi

now_ms() { date +%s%3N; }
# The cores this script may run on, one a line, from the affinity it was started with.
allowed_cores() {
  local list part
  list=$(awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status)
  for part in ${list//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
# The machine's 1-, 5- and 15-minute load averages: the machine is shared, and the figures say
# what else ran beside them.
load_now() { cut -d' ' -f1-3 /proc/loadavg; }

# Micro-benchmarks: every program built from a bench/<folder>, run from the build folder (some read
# the generated Data tree). A failing benchmark is reported and the others still run.
for program in $(find "$dir/bench" -mindepth 2 -maxdepth 2 -type f -executable -name '*_bench' | sort); do
  name=$(basename "$program")
  echo "bench: $name"
  start=$(now_ms)
  code=0
  (cd "$dir" && timeout 900 "$program") > "$results/bench-$name.out" 2>&1 || code=$?
  end=$(now_ms)
  printf 'exit_code=%s\nseconds=%s\n' "$code" "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", (b - a) / 1000}')" \
    > "$results/bench-$name.info"
  [ "$code" -eq 0 ] || echo "bench: $name failed with exit code $code (see $results/bench-$name.out)"
done

# The demo. Sound goes to OpenAL Soft's null device: the music is decoded and mixed as usual, and no
# sound card is needed. Start-up runs from the launch to the moment the first frame's screenshot is
# written (drawing the frame and writing the PNG included), with a cold shader cache: each timed run
# gets an empty cache folder of its own, so that the driver compiles every program as on a first
# run.
#
# Each size is run twice: once timed, as a person runs it, and once for the pass-by-pass profile with
# every pass finished before the next begins (--profile-finish), so that on a software renderer each
# pass is charged with drawing its own pixels; that run's frame times are not used. On a machine with
# more than two cores the 1024x768 flight runs a third time on two of them, the renderer's threads
# included, to show what the smallest machines see.
profile_supported=0
if [ -x "$dir/orvel" ] && (cd "$dir" && ./orvel --help 2>&1 || true) | grep -q -- '--profile-finish'; then
  profile_supported=1
fi

# run_demo LABEL WIDTH HEIGHT [PREFIX...]: the timed run, into $results/demo-LABEL.*
run_demo() {
  local label="demo-$1" width=$2 height=$3
  shift 3
  echo "bench: demo $label at $width x $height, $frames frames"
  if [ ! -x "$dir/orvel" ]; then
    printf 'width=%s\nheight=%s\nexit_code=127\n' "$width" "$height" > "$results/$label.info"
    echo "bench: $dir/orvel is missing"
    return
  fi
  local args=(--hidden --windowed --width "$width" --height "$height" --frames "$frames"
              --input "$root/bench/demo-flight.txt" --stats --stats-csv "$results/$label.csv"
              --screenshot "1:$results/$label-first.png" --screenshot "$frames:$results/$label-last.png")
  rm -f "$results/$label-first.png"
  local code=0 launch load cache
  cache=$(mktemp -d)
  load=$(load_now)
  launch=$(now_ms)
  (cd "$dir" && ALSOFT_DRIVERS=null MESA_SHADER_CACHE_DIR="$cache" "$@" /usr/bin/time -v -o "$results/$label.time" \
    ./orvel "${args[@]}") > "$results/$label.out" 2>&1 || code=$?
  rm -rf "$cache"
  local startup=""
  if [ -f "$results/$label-first.png" ]; then
    local first
    first=$(stat -c %.3Y "$results/$label-first.png" | tr -d '.')
    startup=$((first - launch))
  fi
  local rss
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$results/$label.time" 2> /dev/null || true)
  printf 'width=%s\nheight=%s\nexit_code=%s\nstartup_ms=%s\npeak_rss_kb=%s\nload=%s\n' \
    "$width" "$height" "$code" "$startup" "$rss" "$load" > "$results/$label.info"
  grep -E '^Frame' "$results/$label.out" || echo "bench: the demo $label failed with exit code $code"
}

for size in $sizes; do
  width=${size%x*}
  height=${size#*x}
  run_demo "$size" "$width" "$height"
  if [ "$profile_supported" -eq 1 ] && [ -x "$dir/orvel" ]; then
    echo "bench: demo at $width x $height, the profile run"
    (cd "$dir" && ALSOFT_DRIVERS=null ./orvel --hidden --windowed --width "$width" --height "$height" \
      --frames "$frames" --input "$root/bench/demo-flight.txt" \
      --profile "$results/demo-$size.profile.csv" --profile-finish) > "$results/demo-$size.profile.out" 2>&1 ||
      echo "bench: the profile run at $size failed (see $results/demo-$size.profile.out)"
  fi
  # What each frame hands the driver, counted on the fixed clock so that runs compare call for call.
  counter="$dir/bench/glcount/liborvel_glcount.so"
  if [ -f "$counter" ] && [ -x "$dir/orvel" ]; then
    echo "bench: demo at $width x $height, the GL call count run"
    (cd "$dir" && ALSOFT_DRIVERS=null ORVEL_GL_COUNTS="$results/demo-$size.counts" LD_PRELOAD="$counter" \
      ./orvel --hidden --windowed --width "$width" --height "$height" --frames "$frames" --fixed-time 25 \
      --input "$root/bench/demo-flight.txt") > "$results/demo-$size.counts.out" 2>&1 ||
      echo "bench: the GL call count run at $size failed (see $results/demo-$size.counts.out)"
  fi
done
two_cores=$(allowed_cores | awk 'NR <= 2' | paste -sd, -)
if [ "$(nproc)" -gt 2 ] && [[ " $sizes " == *" 1024x768 "* ]]; then
  run_demo "1024x768-on-2-cores" 1024 768 env LP_NUM_THREADS=2 taskset -c "$two_cores"
fi

# Levels users make: the four generated by user_level_bench (50 000-triangle terrain, boxes and
# triangle soup, a 31 440-triangle torus knot) run with --level beside the demo's own level, each
# at 1024x768 for 60 frames of the start view: the load and first frame (launch to the first
# frame's screenshot), the median frame, its ratio to the demo level's and the peak memory. The
# driver queues frames that take long to draw, so that most of a slow level's frames return at
# once and a few wait for the queue: the mean frame, and its ratio, are what the level costs.
if [ -x "$dir/orvel" ] && [ -x "$dir/bench/scene/user_level_bench" ]; then
  levels="$results/user-levels"
  mkdir -p "$levels"
  echo "bench: levels users make"
  "$dir/bench/scene/user_level_bench" "$levels" > "$levels/tree.out" 2>&1 || echo "bench: user_level_bench failed"
  out="$results/bench-user_level_runs.out"
  : > "$out"
  start=$(now_ms)
  demo_median=""
  demo_mean=""
  for level in demo terrain boxes soup knot; do
    file="$levels/user-$level.3DS"
    [ "$level" = demo ] && file="Data/Levels/level.3DS"
    code=0
    rm -f "$levels/$level-first.png"
    launch=$(now_ms)
    (cd "$dir" && ALSOFT_DRIVERS=null /usr/bin/time -v -o "$levels/$level.time" ./orvel --hidden --windowed \
      --width 1024 --height 768 --frames 60 --stats --screenshot "1:$levels/$level-first.png" --level "$file") \
      > "$levels/$level.out" 2>&1 || code=$?
    startup=""
    [ -f "$levels/$level-first.png" ] && startup=$(( $(stat -c %.3Y "$levels/$level-first.png" | tr -d '.') - launch ))
    median=$(sed -n 's/^Frame time ms: .*median \([0-9.]*\),.*/\1/p' "$levels/$level.out")
    mean=$(sed -n 's/^Frame time ms: mean \([0-9.]*\),.*/\1/p' "$levels/$level.out")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$levels/$level.time" 2> /dev/null || true)
    [ "$level" = demo ] && demo_median="$median" && demo_mean="$mean"
    echo "level $level: exit $code, load and first frame ${startup:-?} ms, median frame ${median:-?} ms, mean ${mean:-?} ms, peak ${rss:-?} KiB" | tee -a "$out"
    [ -n "$startup" ] && echo "result \"level load and first frame, $level\" 1024 $startup ms" >> "$out"
    [ -n "$rss" ] && echo "result \"level peak memory, $level\" 1024 $(awk -v k="$rss" 'BEGIN {printf "%.1f", k / 1024}') MiB" >> "$out"
    if [ -n "$median" ] && [ -n "$demo_median" ]; then
      echo "result \"level frame at 1024x768, $level\" 1024 $median ms" >> "$out"
      echo "result \"level frame over the demo level's, $level\" 1024 $(awk -v a="$median" -v b="$demo_median" 'BEGIN {printf "%.2f", a / b}') x" >> "$out"
    fi
    if [ -n "$mean" ] && [ -n "$demo_mean" ]; then
      echo "result \"level mean frame at 1024x768, $level\" 1024 $mean ms" >> "$out"
      echo "result \"level mean frame over the demo level's, $level\" 1024 $(awk -v a="$mean" -v b="$demo_mean" 'BEGIN {printf "%.2f", a / b}') x" >> "$out"
    fi
  done
  # The stop bound: SIGTERM at a random point of the soup's frames (after its second frame is on
  # screen), 20 times; the time from the signal to the program's end, the slowest and the median.
  soup="$levels/user-soup.3DS"
  if [ -f "$soup" ]; then
    stops="$levels/stop-times.txt"
    : > "$stops"
    for try in $(seq 1 20); do
      rm -f "$levels/stop-shot.png"
      (cd "$dir" && ALSOFT_DRIVERS=null exec ./orvel --hidden --windowed --no-sound --width 1024 --height 768 \
        --frames 100000 --screenshot "2:$levels/stop-shot.png" --level "$soup") > "$levels/stop.out" 2>&1 &
      pid=$!
      for i in $(seq 1 3000); do [ -s "$levels/stop-shot.png" ] && break; sleep 0.01; done
      sleep "$(awk -v r="$RANDOM" 'BEGIN {printf "%.3f", r / 32768 * 1.5}')"
      signalled=$(now_ms)
      kill -TERM "$pid" 2> /dev/null || true
      wait "$pid" || true
      echo $(( $(now_ms) - signalled )) >> "$stops"
    done
    slowest=$(sort -n "$stops" | tail -n 1)
    median=$(sort -n "$stops" | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    echo "stop after SIGTERM on the soup, 20 tries: slowest $slowest ms, median $median ms" | tee -a "$out"
    echo "result \"stop after a signal, soup, slowest of 20\" 1024 $slowest ms" >> "$out"
  fi
  grep -v '^result' "$levels/tree.out" >> "$out" || true
  printf 'exit_code=0\nseconds=%s\n' "$(awk -v a="$start" -v b="$(now_ms)" 'BEGIN {printf "%.1f", (b - a) / 1000}')" \
    > "$results/bench-user_level_runs.info"
fi

# Thrown objects: 300 primitives thrown along the view, keys 1 to 6 in turn, one tap every 4 frames
# (bench/throw-objects.txt), then left to come to rest. The fixed clock makes every run throw the
# same objects onto the same heap (frame times still measure real time). The report compares the
# median frame before the first throw with the median frame of the last 100, all 300 at rest.
if [ "${ORVEL_BENCH_THROWS:-1}" != 0 ] && [ -x "$dir/orvel" ]; then
  label="throw-1024x768"
  throw_frames=1700
  echo "bench: $throw_frames frames throwing 300 objects at 1024 x 768"
  load=$(load_now)
  code=0
  (cd "$dir" && ALSOFT_DRIVERS=null ./orvel --hidden --windowed --width 1024 --height 768 \
    --frames "$throw_frames" --fixed-time 16 --input "$root/bench/throw-objects.txt" --stats \
    --stats-csv "$results/$label.csv" --screenshot "$throw_frames:$results/$label-last.png") \
    > "$results/$label.out" 2>&1 || code=$?
  printf 'width=1024\nheight=768\nexit_code=%s\nload=%s\nbefore_frames=40-99\nrest_frames=%s-%s\n' \
    "$code" "$load" $((throw_frames - 99)) "$throw_frames" > "$results/$label.info"
  grep -E '^Frame' "$results/$label.out" || echo "bench: the thrown-objects run failed with exit code $code"
fi

# The peer engine on the same scene, views and sizes, in runs alternating with the demo's, on the
# cores this script was given. Its script builds the peer beside build-release/ and leaves one line
# a run in build-peer/results.tsv; both engines start with the shader cache disabled, which the
# driver treats as a cold cache on every run.
if [ "$peer_reps" = 0 ]; then
  printf 'status=skipped\n' > "$results/peer.info"
  echo "bench: the peer engine is left out (ORVEL_BENCH_PEER_REPS=0)"
elif [ ! -f "$peer/run.sh" ]; then
  printf 'status=absent\nfolder=%s\n' "$peer" > "$results/peer.info"
  echo "bench: no peer engine at $peer; the ratios to it are left out"
else
  echo "bench: the peer engine side by side, $peer_reps runs of each per size and view"
  cores=$(allowed_cores | paste -sd, -)
  rm -f "$root/build-peer/results.tsv"
  code=0
  (cd "$root" && PREFIX="taskset -c $cores env MESA_SHADER_CACHE_DISABLE=true" bash "$peer/run.sh" "$peer_reps") \
    > "$results/peer.out" 2>&1 || code=$?
  [ -f "$root/build-peer/results.tsv" ] && cp "$root/build-peer/results.tsv" "$results/peer.tsv"
  printf 'status=ran\nexit_code=%s\ncores=%s\nload=%s\n' "$code" "$cores" "$(load_now)" > "$results/peer.info"
  [ "$code" -eq 0 ] || echo "bench: the peer run failed with exit code $code (see $results/peer.out)"
  grep '^|' "$results/peer.out" || true
fi
