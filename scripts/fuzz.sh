#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) in a build folder of its own and runs one of them, or each in turn, for a
# bounded time.
#   scripts/fuzz.sh [table|model|reply|frame|calibration|ptgui|all] [seconds]   (default: table, 60 seconds per target)
#   scripts/fuzz.sh <seconds>                      (the table loader)
# Targets: table - the table loader (tbx_table_fuzz); model - the table manager with saved
# values (tbx_model_fuzz); reply - the board reply parser of the communication unit (tbx_reply_fuzz); frame - the frame file readers of the
# toolkit and of calcCommon (tbx_frame_fuzz); calibration - the key-value calibration readers with the
# mesh lookup tables and stitch meshes made from them (tbx_calibration_fuzz); ptgui - the PTGui project
# readers with their projections on a coarse grid and the mesh lookup tables and panorama LUTs made from them (tbx_ptgui_fuzz). FUZZ_BUILD_DIR overrides the folder "build-fuzz",
# FUZZ_JOBS the number of build jobs (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=table
if [[ $# -gt 0 && ! $1 =~ ^[0-9]+$ ]]; then
  TARGET=$1
  shift
fi
SECONDS_TO_RUN=${1:-60}
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}

case "$TARGET" in
  table | model | reply | frame | calibration | ptgui) targets=("$TARGET") ;;
  all) targets=(table model reply frame calibration ptgui) ;;
  *)
    echo "unknown fuzz target '$TARGET' (table, model, reply, frame, calibration, ptgui or all)" >&2
    exit 2
    ;;
esac
if [[ ! $SECONDS_TO_RUN =~ ^[0-9]+$ ]]; then
  echo "the run time must be a number of seconds, not '$SECONDS_TO_RUN'" >&2
  exit 2
fi

executables=()
for t in "${targets[@]}"; do executables+=("tbx_${t}_fuzz"); done
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTUNEBENCH_FUZZ=ON -DTUNEBENCH_SANITIZE=ON -DTUNEBENCH_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" -j "${FUZZ_JOBS:-$(nproc)}" --target "${executables[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_table() {
  local corpus="$BUILD_DIR/fuzz/corpus" artifacts="$BUILD_DIR/fuzz/artifacts"
  mkdir -p "$corpus" "$artifacts"
  scripts/fuzz-seeds.sh table "$corpus"
  "$BUILD_DIR/bin/tbx_table_fuzz" "$corpus" \
    -dict=fuzz/tbx_table.dict -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/"
}

run_model() {
  local corpus="$BUILD_DIR/fuzz/model-corpus" artifacts="$BUILD_DIR/fuzz/model-artifacts"
  mkdir -p "$corpus" "$artifacts"
  scripts/fuzz-seeds.sh model "$corpus"
  "$BUILD_DIR/bin/tbx_model_fuzz" "$corpus" \
    -dict=fuzz/tbx_table.dict -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts/"
}

run_reply() {
  local corpus="$BUILD_DIR/fuzz/reply-corpus" artifacts="$BUILD_DIR/fuzz/reply-artifacts"
  mkdir -p "$corpus" "$artifacts"
  scripts/fuzz-seeds.sh reply "$corpus"
  "$BUILD_DIR/bin/tbx_reply_fuzz" "$corpus" \
    -dict=fuzz/reply.dict -max_total_time="$SECONDS_TO_RUN" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -close_fd_mask=1 \
    -artifact_prefix="$artifacts/"
}

run_frame() {
  local corpus="$BUILD_DIR/fuzz/frame-corpus" artifacts="$BUILD_DIR/fuzz/frame-artifacts"
  mkdir -p "$corpus" "$artifacts"
  scripts/fuzz-seeds.sh frame "$corpus"
  "$BUILD_DIR/bin/tbx_frame_fuzz" "$corpus" \
    -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$artifacts/"
}

run_calibration() {
  # Absolute: the target works in a folder of its own as its current folder.
  local corpus="$PWD/$BUILD_DIR/fuzz/calibration-corpus" artifacts="$PWD/$BUILD_DIR/fuzz/calibration-artifacts"
  mkdir -p "$corpus" "$artifacts"
  scripts/fuzz-seeds.sh calibration "$corpus"
  "$BUILD_DIR/bin/tbx_calibration_fuzz" "$corpus" \
    -max_total_time="$SECONDS_TO_RUN" -max_len=8192 -timeout=30 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$artifacts/"
}

run_ptgui() {
  local corpus="$PWD/$BUILD_DIR/fuzz/ptgui-corpus" artifacts="$PWD/$BUILD_DIR/fuzz/ptgui-artifacts"
  mkdir -p "$corpus" "$artifacts"
  scripts/fuzz-seeds.sh ptgui "$corpus"
  "$BUILD_DIR/bin/tbx_ptgui_fuzz" "$corpus" \
    -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$artifacts/"
}

for t in "${targets[@]}"; do
  echo "== fuzzing $t for $SECONDS_TO_RUN s"
  "run_$t"
done
