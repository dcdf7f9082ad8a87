#!/usr/bin/env bash
# Builds everything, builds and installs the sample game into the build directory, and plays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
"$root/tools/build.sh" "$build"
if "$build/vesperine-tool" demo "$build/game" 2>/dev/null; then
  "$build/vesperine-tool" setup "$build/game"
fi
exec "$build/vesperine" "$@"
