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

logs = sys.argv[1]
time = re.compile(r"(-?[0-9][0-9.]*(?:e[-+]?[0-9]+)?)\s*(ns|us|ms|s)\b")
rows = []
for log in sorted(os.listdir(logs)):
    name = log[:-4]
    found = False
    with open(os.path.join(logs, log), errors="replace") as f:
        for line in f:
            m = re.search(r"\bratio\s*[:=]?\s*([0-9][0-9.]*(?:e[-+]?[0-9]+)?|nan|inf)", line)
            if not m:
                continue
            found = True
            head = line[:m.start()]
            parts = [p.strip() for p in head.split("|") if p.strip()]
            ours = re.search(r"\bours\b[^|]*", head)
            work, ours_t, peer = parts[0] if parts else head.strip(), "", ""
            if ours:
                work = head[:ours.start()].split("|")[0].strip().rstrip(":") or work
                t = time.search(ours.group(0))
                ours_t = t.group(0) if t else ""
                rest = [p for p in parts if not p.startswith("ours") and "ours" not in p]
                peer = rest[-1] if rest else ""
            rows.append((name + ": " + work, ours_t, peer, m.group(1)))
    if not found:
        rows.append((name, "", "(no ratio line; see log)", ""))
w = max(len(r[0]) for r in rows) if rows else 4
print(f"{'work':<{w}}  {'ours':>12}  {'peer':<40}  ratio")
for r in rows:
    print(f"{r[0]:<{w}}  {r[1]:>12}  {r[2][:40]:<40}  {r[3]}")
EOF
echo "logs: $logs"
exit $failed
