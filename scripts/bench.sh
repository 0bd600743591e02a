#!/usr/bin/env bash
# Runs every benchmark of the build tree and prints one table (scripts/bench_table.py): work, ours,
# peer, ratio (peer time / ours, above 1: ours is faster). Each benchmark runs in a temporary folder
# of its own (its working folder and TMPDIR), removed afterwards; the full outputs stay in a log
# folder whose name is printed at the end.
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

python3 "$here/scripts/bench_table.py" "$logs"
echo "logs: $logs"
exit $failed
