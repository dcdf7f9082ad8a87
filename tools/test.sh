#!/usr/bin/env bash
# Checks the layout of the sources, builds everything, runs clang-tidy over the program's sources
# and runs the tests: the suite, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer with every fuzz target over its seed corpus, and the sound, timer and
# movie tests under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/tools/setup-debian.sh"

echo "== format"
# Every C++ file of the project (build directories aside) is laid out as clang-format lays it out
# with .clang-format; clang-format -i FILE... fixes the files named.
mapfile -d '' sources < <(cd "$root" && find . \( -path ./.git -o -path './build*' -o -path ./.cache \) \
  -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ! report=$(cd "$root" && clang-format --dry-run --Werror "${sources[@]}" 2>&1); then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error: code should be clang-formatted' <<<"$report" |
    cut -d: -f1 | uniq || echo "$report"
  echo "these files are not laid out as clang-format lays them out"
  exit 1
fi

echo "== build"
"$root/tools/build.sh" "$root/build"

echo "== clang-tidy"
"$root/tools/tidy.sh" "$root/build"

echo "== test"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

echo "== sanitizers"
"$root/tools/build.sh" "$root/build-asan" -DVESPERINE_SANITIZE=ON -DVESPERINE_BENCH=OFF
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
  ctest --output-on-failure -j"$jobs")

echo "== fuzz targets over their seeds"
# The sanitizer build links each target with a main that replays files (libFuzzer's campaigns use
# a clang build of their own: fuzz/README.md). Undefined behaviour stops a target there as a crash
# does.
export LSAN_OPTIONS=suppressions="$root/tools/lsan.supp"
for target in "$root"/build-asan/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  corpus=$root/fuzz/corpus/$name
  mkdir -p "$corpus"
  "$target" -runs=0 "$corpus" >/dev/null 2>&1 ||
    { echo "fuzz target $name failed on its seeds"; "$target" -runs=0 "$corpus" 2>&1 | tail -40; exit 1; }
done

echo "== the sound, timer and movie tests under ThreadSanitizer"
# The main thread and the refill timer thread share the streams; a movie's sound goes through the
# same mixer. Only these tests, and the tool their headless runs start, are built this way.
CCACHE_BASEDIR=$root cmake -S "$root" -B "$root/build-tsan" -G Ninja -DVESPERINE_WERROR=ON \
  -DVESPERINE_TSAN=ON -DVESPERINE_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
CCACHE_BASEDIR=$root ninja -C "$root/build-tsan" -j"$jobs" sound_tests thread_tests vesperine-tool
(cd "$root/build-tsan" && export VESPERINE_TOOL="$root/build-tsan/vesperine-tool" \
  TSAN_OPTIONS=halt_on_error=1 && tests/sound/sound_tests && tests/thread_tests)

echo "== all tests passed"
