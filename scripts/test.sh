#!/usr/bin/env bash
# Installs what is needed, builds and runs every test: once as the environment has it and once
# more, without rebuilding, under the comma-decimal locale de_DE.UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh "$@"
BUILD_DIR=${BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$BUILD_DIR" -j "$(nproc)" --output-on-failure --timeout 300 || status=1
echo "Running the tests again under LC_ALL=de_DE.UTF-8"
LC_ALL=de_DE.UTF-8 ctest --test-dir "$BUILD_DIR" -j "$(nproc)" --output-on-failure --timeout 300 || status=1
exit $status
