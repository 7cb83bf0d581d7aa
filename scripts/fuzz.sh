#!/usr/bin/env bash
# Builds every file reader's fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ (or $ORVEL_FUZZ_DIR), seeds each one and runs them all for a bounded time. Fails
# when any target crashes, leaks, hangs or runs out of memory on an input; such inputs are kept in
# <dir>/crashes/ and shown in the log.
#
#   ORVEL_FUZZ_SECONDS     wall-clock seconds for the whole fuzzing, shared by the targets (600)
#   ORVEL_JOBS             targets fuzzed at the same time (every core)
#   ORVEL_FUZZ_TARGETS     names to run (e.g. "BMP WAV"); all when empty
#   ORVEL_SEED_DIRS        folders searched for seed files: the generated Data tree and the folders
#                          the tests wrote their fixtures into ("build/Data build/testrun build-asan/testrun")
#   ORVEL_FUZZ_MAX_LEN     largest input tried, in bytes; longer seeds are cut (262144)
#
# Seeds: fuzz_seeds writes small valid files of every binary format; fuzz/seeds.txt names the files
# of the seed folders that suit each target. Kept regression inputs (tests/regression/<target>/)
# are run first, and the inputs the fuzzer finds are kept in <dir>/corpus/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/setup.sh
dir="${ORVEL_FUZZ_DIR:-build-fuzz}"
# Absolute, because some targets change the working directory to reach the folders they read.
[[ "$dir" == /* ]] || dir="$root/$dir"
budget="${ORVEL_FUZZ_SECONDS:-600}"
jobs="${ORVEL_JOBS:-$(nproc)}"
maxLen="${ORVEL_FUZZ_MAX_LEN:-262144}"
seedDirs="${ORVEL_SEED_DIRS:-build/Data build/testrun build-asan/testrun}"
started=$(date +%s)

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
flags="$flags -fsanitize=fuzzer-no-link"
echo "fuzz: configuring $dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_FLAGS_DEBUG="$flags" -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DORVEL_FUZZ=ON -DORVEL_BUILD_TESTS=OFF \
  > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }

targets=()
if [ -n "${ORVEL_FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<< "$ORVEL_FUZZ_TARGETS"
else
  for source in fuzz/*Fuzz.cpp; do
    name="$(basename "$source" Fuzz.cpp)"
    targets+=("$name")
  done
fi
echo "fuzz: building ${#targets[@]} targets with $jobs jobs"
cmake --build "$dir" -j "$jobs" --target fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}")

# Seeds are made again on every run; what the fuzzer found is kept apart in corpus/.
rm -rf "$dir/seeds" "$dir/logs"
mkdir -p "$dir/seeds" "$dir/corpus" "$dir/crashes" "$dir/logs"
"$dir/fuzz/fuzz_seeds" "$dir/seeds"
existing=()
for folder in $seedDirs; do [ -d "$folder" ] && existing+=("$folder"); done
for name in "${targets[@]}"; do
  mkdir -p "$dir/seeds/$name" "$dir/corpus/$name"
  patterns=$(awk -v target="$name" '$1 == target { $1 = ""; print }' fuzz/seeds.txt)
  [ ${#existing[@]} -gt 0 ] || continue
  for pattern in $patterns; do
    if [[ "$pattern" == */* ]]; then test=(-path "*$pattern"); else test=(-iname "$pattern"); fi
    # Files only, named after their content so that the same fixture written twice is one seed.
    find "${existing[@]}" -type f "${test[@]}" -size -16M -print0 2>/dev/null |
      while IFS= read -r -d '' file; do
        cp "$file" "$dir/seeds/$name/$(sha1sum "$file" | cut -c1-16)"
      done
  done
done

# Each target gets an equal share of the budget; $jobs of them run at a time.
count=${#targets[@]}
perTarget=$(( budget * jobs / count ))
[ "$perTarget" -ge 10 ] || perTarget=10
echo "fuzz: $count targets, $perTarget s each, $jobs at a time"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)}"

run_target() {
  local name="$1"
  local binary="$dir/fuzz/fuzz_$name"
  local log="$dir/logs/$name.log"
  local regression="$root/tests/regression/$name"
  # Kept crash inputs first: each must now pass.
  if [ -d "$regression" ] && [ -n "$(ls -A "$regression")" ]; then
    if ! "$binary" -close_fd_mask=3 -timeout=20 "$regression"/* > "$dir/logs/$name.regression.log" 2>&1; then
      echo "FAIL $name: a kept regression input fails again (see $dir/logs/$name.regression.log)"
      return 1
    fi
  fi
  # The readers print what they refuse to the standard output; only libFuzzer's report matters.
  if timeout $((perTarget + 300)) "$binary" -max_total_time="$perTarget" -timeout=20 -rss_limit_mb=2048 \
      -max_len="$maxLen" -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$dir/crashes/$name-" \
      "$dir/corpus/$name" "$dir/seeds/$name" > "$log" 2>&1; then
    local stats
    # The last status line: "#<runs> DONE cov: <edges> ft: <features> corp: <inputs>/<bytes> ...".
    stats=$(grep -E '^#[0-9]+' "$log" | tail -1 | awk '{ print substr($1, 2) " runs, " $4 " edges, corpus " $8 }')
    echo "ok   $name: $stats, $(ls "$dir/seeds/$name" | wc -l) seeds"
  else
    echo "FAIL $name: see $log"
    return 1
  fi
}
export -f run_target
export dir root perTarget maxLen

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} || status=1

if [ $status -ne 0 ]; then
  for log in "$dir"/logs/*.log; do
    grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|broken promise|Test unit written" "$log" || continue
    echo "==== $log"
    grep -E -A40 "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|broken promise" "$log" | head -60
  done
  # Small inputs are printed whole, so that a CI log alone is enough to reproduce them.
  for input in "$dir"/crashes/*; do
    [ -f "$input" ] || continue
    echo "crash input $input ($(stat -c %s "$input") bytes)"
    [ "$(stat -c %s "$input")" -le 4096 ] && base64 -w 100 "$input"
  done
fi
echo "fuzz: finished in $(($(date +%s) - started)) s"
exit $status
