#!/usr/bin/env bash
# Installs what is needed, builds and starts Tunebench.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
cd "$BUILD_DIR/bin"
exec ./Tunebench "$@"
