#!/usr/bin/env bash
# Installs what the project needs and builds it: tools/build.sh [BUILD_DIR] [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
"$root/tools/setup-debian.sh"
# ccache keyed on paths relative to the checkout, so other checkouts share its results.
export CCACHE_BASEDIR=$root
cmake -S "$root" -B "$dir" -G Ninja -DVESPERINE_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
ninja -C "$dir" -j"$(nproc)"
