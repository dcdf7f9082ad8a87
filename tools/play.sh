#!/usr/bin/env bash
# Builds everything, builds and installs the sample game into the build directory, and plays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
game=$build/game
"$root/tools/build.sh" "$build"
# The sample game is rebuilt when its sources or the builder changed since the last build.
if [ ! -f "$game/.built" ] || [ -n "$(find "$root/demo" "$build/vesperine-tool" -newer "$game/.built" -print -quit)" ]; then
  echo "Building the sample game into $game"
  "$build/vesperine-tool" demo "$game"
  touch "$game/.built"
fi
"$build/vesperine-tool" setup "$game"
exec "$build/vesperine" "$@"
