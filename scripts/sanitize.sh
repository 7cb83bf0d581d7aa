#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into
# build-asan/ (or $ORVEL_ASAN_DIR) and runs it under Xvfb. Any sanitizer report fails the test that
# raised it, so the run is clean only when every test passes.
#
# The suppressions in scripts/sanitize/ cover leaks inside Mesa, SDL, fontconfig and OpenAL only;
# nothing of the engine is ever suppressed.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/setup.sh
dir="${ORVEL_ASAN_DIR:-build-asan}"
jobs="${ORVEL_JOBS:-$(nproc)}"
cxx="${ORVEL_ASAN_CXX:-clang++-14}"
cc="${ORVEL_ASAN_CC:-clang-14}"
started=$(date +%s)

# -O1 keeps the suite fast enough to run in full; frame pointers give whole stacks in reports.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
echo "sanitize: configuring $dir with $cxx"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_C_FLAGS_DEBUG="$flags" -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DORVEL_FUZZ=OFF > "$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
# Reports go to standard error, which ctest shows for a failing test; a report ends the process.
# They hold for the build too, which runs the sanitized content generator to write the Data tree.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/sanitize/ubsan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0"
# llvmpipe draws on one thread: its rasteriser threads otherwise end while LeakSanitizer stops the
# world at exit, which now and then crashes the leak checker itself on a loaded machine.
export LP_NUM_THREADS=0
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)}"

echo "sanitize: compiling with $jobs jobs"
cmake --build "$dir" -j "$jobs"

echo "sanitize: running the suite"
status=0
bash scripts/sanitize/run-suite.sh "$dir" "$jobs" || status=$?
echo "sanitize: finished in $(($(date +%s) - started)) s"
exit $status
