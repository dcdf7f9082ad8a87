#!/usr/bin/env bash
# Installs what the project needs and builds it: tools/build.sh [BUILD_DIR] [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift || true
"$root/tools/setup-debian.sh"
cmake -S "$root" -B "$dir" -G Ninja -DVESPERINE_WERROR=ON "$@" >/dev/null
ninja -C "$dir" -j"$(nproc)"
