#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's own sources: every top-level
# folder with C++ files except tests/, fuzz/ and bench/, and the headers in those folders.
#   tools/tidy.sh [BUILD_DIR]   (a configured build directory, for its compile_commands.json)
# Prints the findings; exit status 1 when there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}

dirs=()
for dir in "$root"/*/; do
  name=$(basename "$dir")
  case $name in tests | fuzz | bench | build*) continue ;; esac
  if [ -n "$(find "$dir" -name '*.cpp' -print -quit)" ]; then dirs+=("$name"); fi
done
pattern="^$root/($(IFS='|'; echo "${dirs[*]}"))/"

# The compile commands are GCC's: clang does not know -Wshadow=local, and -Werror would make
# clang's own warnings (which .clang-tidy does not ask for) fail the run.
tidy_one() {
  local out
  if ! out=$(clang-tidy -p "$build" --quiet --header-filter="$pattern" \
    --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-error "$1" 2>&1); then
    grep -v ' warnings\? generated\.$' <<<"$out"
    return 1
  fi
}
export -f tidy_one
export build pattern

grep -o '"file": "[^"]*"' "$build/compile_commands.json" | cut -d'"' -f4 | grep -E "$pattern" |
  sort -u | xargs -P"$(nproc)" -I{} bash -c 'tidy_one "$1"' _ {} || {
  echo "clang-tidy found the problems above"
  exit 1
}
