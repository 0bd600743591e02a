#!/usr/bin/env bash
# Installs what is needed, builds and starts Tunebench.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/Tunebench" ]; then
  exec "$BUILD_DIR/bin/Tunebench" "$@"
fi
echo "The main program is not part of the tree yet; the libraries and tests are built in $BUILD_DIR." >&2
