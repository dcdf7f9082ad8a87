#!/usr/bin/env bash
# Builds everything and runs the tests: the suite, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target over its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

echo "== build and test"
"$root/tools/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

echo "== sanitizers"
"$root/tools/build.sh" "$root/build-asan" -DVESPERINE_SANITIZE=ON -DVESPERINE_BENCH=OFF
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
  ctest --output-on-failure -j"$jobs")

if ls "$root"/fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets over their seeds"
  # Warnings are errors in the GCC builds above; clang's own extra warnings do not stop fuzzing.
  CC=clang CXX=clang++ "$root/tools/build.sh" "$root/build-fuzz" -DVESPERINE_FUZZ=ON -DVESPERINE_BENCH=OFF \
    -DVESPERINE_WERROR=OFF
  for target in "$root"/build-fuzz/fuzz/fuzz_*; do
    name=${target##*/fuzz_}
    corpus=$root/fuzz/corpus/$name
    mkdir -p "$corpus"
    "$target" -runs=0 "$corpus" >/dev/null 2>&1 || { echo "fuzz target $name failed on its seeds"; "$target" -runs=0 "$corpus"; exit 1; }
  done
fi
echo "== all tests passed"
