#!/usr/bin/env bash
# Runs every benchmark of the build tree and prints one table: work, ours, peer, ratio (peer time
# / ours, above 1: ours is faster). Each benchmark runs in a temporary folder of its own (its
# working folder and TMPDIR), removed afterwards; the full outputs stay in a log folder whose
# name is printed at the end.
#
#   scripts/bench.sh [name regex]       BUILD_DIR=build by default; build the tree first.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
filter="${1:-.}"
[ -d "$build" ] || { echo "no build folder $build (run scripts/build.sh first)" >&2; exit 1; }
build="$(cd "$build" && pwd)" # each benchmark runs in a folder of its own

logs="$(mktemp -d "${TMPDIR:-/tmp}/tunebench-bench.XXXXXX")"
mapfile -t benches < <(find "$build" -type f -perm -u+x \( -name '*Bench' -o -name '*_bench' \) \
                         -not -path '*/CMakeFiles/*' | sort)

export QT_QPA_PLATFORM=offscreen OMP_WAIT_POLICY=passive
failed=0
for exe in "${benches[@]}"; do
  name="$(basename "$exe")"
  [[ "$name" =~ $filter ]] || continue
  work="$(mktemp -d "${TMPDIR:-/tmp}/tunebench-run.XXXXXX")"
  echo "running $name" >&2
  if ! (cd "$work" && TMPDIR="$work" "$exe" >"$logs/$name.log" 2>&1); then
    echo "  $name failed (see $logs/$name.log)" >&2
    failed=1
  fi
  rm -rf "$work"
done

python3 - "$logs" <<'EOF'
import os, re, sys

# A result line holds the times of both sides and "ratio <value>": the first time is ours (or
# the one after "ours"), the last one before the ratio the peer's, named by the words before it.
logs = sys.argv[1]
time = re.compile(r"(?<![\w.])(-?[0-9][0-9.]*(?:e[-+]?[0-9]+)?)\s*(ns|us|ms|s)\b")
ratio = re.compile(r"\bratio\s*[:=]?\s*>?([0-9][0-9.]*(?:e[-+]?[0-9]+)?|nan|inf)")
rows = []
for log in sorted(os.listdir(logs)):
    name = log[:-4]
    found = False
    with open(os.path.join(logs, log), errors="replace") as f:
        for line in f:
            m = ratio.search(line)
            if not m:
                continue
            found = True
            head = line[:m.start()]
            times = list(time.finditer(head))
            work, ours, peer = head.strip(" |(:;,\t\n"), "", ""
            if times:
                named = re.search(r"\bours\b", head)
                first = next((t for t in times if named and t.start() > named.end()), times[0])
                work = head[:(named.start() if named else first.start())].strip(" |(:;,\t")
                ours = first.group(0)
                if len(times) > 1 and times[-1] is not first:
                    before = head[:times[-1].start()]
                    cut = max(before.rfind("|"), before.rfind(","), times[-2].end())
                    peer = (before[cut + 1:].strip(" |(:;,\t") + " " + times[-1].group(0)).strip()
            rows.append((name + ": " + work, ours, peer, m.group(1)))
    if not found:
        rows.append((name, "", "(no ratio line; see log)", ""))
w = min(max((len(r[0]) for r in rows), default=4), 72)
print(f"{'work':<{w}}  {'ours':>12}  {'peer':<36}  ratio")
for r in rows:
    print(f"{r[0][:w]:<{w}}  {r[1]:>12}  {r[2][:36]:<36}  {r[3]}")
EOF
echo "logs: $logs"
exit $failed
