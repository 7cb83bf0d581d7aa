#!/usr/bin/env bash
# Fails when clang warns about the project's own sources where GCC may not (an unused private
# field, an unused lambda capture, ...): every file of the compile database of the given build
# folder (default build/) compiled for syntax only with clang and the build's own warning flags,
# warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
dir="${1:-build}"
clang="$(command -v clang++-14 || command -v clang++)"
[ -f "$dir/compile_commands.json" ] || { echo "check-clang-warnings: no $dir/compile_commands.json (build first)"; exit 1; }
echo "check-clang-warnings: $clang -Wall -Wextra over $dir/compile_commands.json"
# One shell command a line: the database's command with clang, no output file, warnings as errors.
python3 - "$dir/compile_commands.json" "$root" "$clang" > "$dir/check-clang-warnings.cmds" <<'PY'
import json, re, shlex, sys
database, root, clang = sys.argv[1:4]
for entry in json.load(open(database)):
    if not re.match(re.escape(root) + r"/(src|tools|tests|bench|fuzz)/", entry["file"]):
        continue
    words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    kept, skip = [clang], False
    for word in words[1:]:
        if skip:
            skip = False
        elif word in ("-o", "-MT", "-MF"):
            skip = True
        elif word != "-MD":
            kept.append(word)
    kept += ["-fsyntax-only", "-Wall", "-Wextra", "-Werror"]
    print("cd %s && %s" % (shlex.quote(entry["directory"]), " ".join(shlex.quote(w) for w in kept)))
PY
status=0
xargs -d '\n' -P "${ORVEL_JOBS:-$(nproc)}" -I{} bash -c '{}' < "$dir/check-clang-warnings.cmds" > "$dir/check-clang-warnings.log" 2>&1 ||
  status=$?
if [ "$status" -ne 0 ]; then
  grep -E "(warning|error):" "$dir/check-clang-warnings.log" | sed "s|^$root/||" | sort -u | head -40
  echo "check-clang-warnings: clang warns about the sources above"
  exit 1
fi
echo "check-clang-warnings: clang has no warning"
