#!/usr/bin/env bash
# The benchmark table from a few result lines: ours under "ours", the peer's time with its words,
# the ratio as printed (peer time / ours), bounds kept, a line of several ratios a row each, and a
# line that names no ours shown without times.
set -euo pipefail
table="$1"
logs="$(mktemp -d "${TMPDIR:-/tmp}/bench-table.XXXXXX")"
trap 'rm -rf "$logs"' EXIT

cat >"$logs/geometryBench.log" <<'EOF'
intrinsic calibration 1920 x 1080, 20 views, best of 6 calls: ours 0.512 s (0.601) | OpenCV findChessboardCorners + calibrateCamera 1.234 s (1.300), ratio 2.41 (2.16) | OpenCV program of the same steps 0.700 s (0.800), ratio 1.37 (1.33) | peak memory ours 300 MiB
  the usual calibration's 1.234 s against the steps program's 4.100 s: ratio 0.30, as measured for the steps program's way
refusal of a noise photograph: ours 0.12 s (code 3), OpenCV full-size search >77.50 s, ratio >646
EOF
cat >"$logs/otherBench.log" <<'EOF'
crops 1 thread:  ours      2.50 ms   OpenCV      7.50 ms   ratio   3.00   (first calls: ours 3.00 ms, OpenCV 9.00 ms)
calibration: ours 120.0 ms, preparation 30.0 ms + previous fit 400.0 ms = 430.0 ms, ratio 3.58 (first calls: ours 1 s)
EOF
printf 'nothing to compare\n' >"$logs/quietBench.log"

cat >"$logs/expected" <<'EOF'
work                                                                              ours  peer                                  ratio
geometryBench: intrinsic calibration 1920 x 1080, 20 views, best of 6 ca       0.512 s  OpenCV findChessboardCorn... 1.234 s  2.41
geometryBench: intrinsic calibration 1920 x 1080, 20 views, best of 6 ca       0.512 s  OpenCV program of the sam... 0.700 s  1.37
geometryBench: the usual calibration's 1.234 s against the steps program                (names no ours; see log)
geometryBench: refusal of a noise photograph                                    0.12 s  OpenCV full-size search >77.50 s      >646
otherBench: crops 1 thread                                                     2.50 ms  OpenCV 7.50 ms                        3.00
otherBench: calibration                                                       120.0 ms  preparation 30.0 ms + pr... 430.0 ms  3.58
quietBench                                                                              (no ratio line; see log)
EOF
python3 "$table" "$logs" >"$logs/table"
diff -u "$logs/expected" "$logs/table"
