#!/usr/bin/env bash
# Fails when a variable of the project's own sources is declared without an initialiser:
# clang-tidy's cppcoreguidelines-init-variables alone, over every file of the compile database of
# the given build folder (default build/), headers of the project included.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
dir="${1:-build}"
tidy="$(command -v clang-tidy-14 || command -v clang-tidy)"
[ -f "$dir/compile_commands.json" ] || { echo "check-init: no $dir/compile_commands.json (build first)"; exit 1; }
echo "check-init: cppcoreguidelines-init-variables over $dir/compile_commands.json"
# The compiler's own warnings are the build's business (-w); only the check speaks here.
python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
  "$dir/compile_commands.json" | grep -E "^$root/(src|tools|tests|bench|fuzz)/" |
  xargs -P "$(nproc)" -n 8 "$tidy" -p "$dir" --quiet --extra-arg=-w \
    --checks='-*,cppcoreguidelines-init-variables' --warnings-as-errors='*' \
    --header-filter="^$root/(src|tools|tests|bench|fuzz)/" > "$dir/check-init.log" 2>&1 || true
if grep -q "cppcoreguidelines-init-variables" "$dir/check-init.log"; then
  grep "cppcoreguidelines-init-variables" "$dir/check-init.log" | sed "s|^$root/||" | sort -u
  echo "check-init: variables without an initialiser (see above)"
  exit 1
fi
if grep -q "error:" "$dir/check-init.log"; then
  grep "error:" "$dir/check-init.log" | sort -u | head -20
  echo "check-init: clang-tidy could not read some files"
  exit 1
fi
echo "check-init: every variable is initialised"
