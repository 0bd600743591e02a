#!/usr/bin/env bash
# Builds the table-loader fuzz target with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) in a build folder of its own and runs it for a bounded time.
#   scripts/fuzz.sh [seconds]     (default 60; FUZZ_BUILD_DIR overrides the folder "build-fuzz")
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-60}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTUNEBENCH_FUZZ=ON -DTUNEBENCH_SANITIZE=ON -DTUNEBENCH_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tbx_table_fuzz

# Seeds: the fixture tables; the first byte picks the kind (bit 0) and the load flags (bits 1-2).
corpus="$BUILD_DIR/fuzz/corpus"
artifacts="$BUILD_DIR/fuzz/artifacts"
mkdir -p "$corpus" "$artifacts"
for table in core/xml/tests/data/*.xml; do
  name=$(basename "$table" .xml)
  if grep -q "<Chip>" "$table"; then kinds="1"; else kinds="0 2 4"; fi
  for k in $kinds; do
    { printf "\\x$(printf '%02x' "$k")"; cat "$table"; } > "$corpus/seed-$name-$k"
  done
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$BUILD_DIR/bin/tbx_table_fuzz" "$corpus" \
  -dict=fuzz/tbx_table.dict -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/"
