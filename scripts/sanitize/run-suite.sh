#!/usr/bin/env bash
# Runs the sanitized suite in the given build folder under Xvfb, with the given number of jobs.
#
# On a loaded machine LeakSanitizer's own tracer now and then crashes while it stops the threads
# at exit ("LeakSanitizer has encountered a fatal error"), failing a test that found nothing. Such
# a test alone is run once more, by name; any other failure, a sanitizer report above all, fails
# the run the first time it happens (see triage.py).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dir="$1"
jobs="${2:-$(nproc)}"
cd "$dir"
results="sanitize-results.xml"
rm -f "$results"
status=0
# The window-size layouts above 800 x 600 run the code of the 800 x 600 case over more pixels, which
# the renderer (not instrumented) spends minutes on here; the plain build runs them all.
larger_windows='WindowSizeTest\.TheConsoleTextMenuAndHelpAreLaidOutForTheSize/At(1280x720|1920x1080|2560x1080)$'
# Failed tests keep their whole output in the results: the tracer's message comes last.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$jobs" --output-on-failure --timeout 900 \
  --test-output-size-failed 8000000 --output-junit "$results" -E "$larger_windows" || status=$?
[ "$status" -eq 0 ] && exit 0
[ -f "$results" ] || { echo "sanitize: ctest wrote no results"; exit "$status"; }

retry=()
failed=()
while read -r verdict name; do
  if [ "$verdict" = retry ]; then retry+=("$name"); else failed+=("$name"); fi
done < <(python3 "$here/triage.py" "$results")
for name in "${failed[@]}"; do echo "sanitize: failed: $name"; done
if [ ${#failed[@]} -eq 0 ] && [ ${#retry[@]} -eq 0 ]; then
  echo "sanitize: ctest failed ($status) without a failed test"
  exit "$status"
fi
[ ${#retry[@]} -eq 0 ] && exit 1

# The names go to ctest as one anchored expression, with every character but letters and digits
# taken literally.
pattern=""
for name in "${retry[@]}"; do
  echo "sanitize: LeakSanitizer's tracer crashed in $name; running it once more"
  pattern+="${pattern:+|}$(printf '%s' "$name" | sed 's/[^A-Za-z0-9_]/\\&/g')"
done
rerun=0
xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j "$jobs" --output-on-failure --timeout 900 \
  -R "^($pattern)\$" || rerun=$?
[ ${#failed[@]} -eq 0 ] && [ "$rerun" -eq 0 ] && exit 0
exit 1
