#!/usr/bin/env bash
# A fuzzing campaign by hand, one target at a time at the lowest priority:
#   fuzz/campaign.sh BUILD_FUZZ_DIR TARGET SECONDS [SEED_DIR...]
# Starts from the target's seed corpus (fuzz/corpus/TARGET) and any further seed directories (the
# sample game's files, say), keeps what it finds in a scratch corpus that is removed afterwards,
# writes crashing inputs to fuzz/findings/TARGET/ and prints libFuzzer's final statistics.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
target=$2
seconds=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings=$root/fuzz/findings/$target
mkdir -p "$findings"
# Inputs up to 64 KiB unless MAX_LEN says otherwise (a save file is 111,748 bytes).
# Undefined behaviour stops the run as a crash does, so its input is kept.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 nice -n 19 "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${MAX_LEN:-65536}" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$scratch" \
  "$root/fuzz/corpus/$target" "$@" 2>&1 | grep -E '^(stat::|#[0-9]+[[:space:]]+DONE|==[0-9]+==ERROR|SUMMARY)' || true
rmdir "$findings" 2>/dev/null || echo "findings in $findings"
