#!/usr/bin/env bash
# Seeds for the campaigns from the sample game's own files:
#   fuzz/sample-seeds.sh BUILD_DIR OUT_DIR
# writes OUT_DIR/TARGET/ for the targets that read such files: its archives, scripts, script
# lines one per file, tables, pictures under 64 KiB, voices, effects and music, the scripts as
# LZSS input, and the "system.dat" and "kidoku.dat" a short headless run writes. Give
# OUT_DIR/TARGET to fuzz/campaign.sh as a seed directory.
set -euo pipefail
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game=$work/game
"$build/vesperine-tool" demo "$game" >/dev/null
for target in archive_index script_lexer script_command csv_tables key_value bmp ogg mp3 wave \
  system_data read_record lzss; do
  mkdir -p "$out/$target"
done

cp "$game"/*.arc "$out/archive_index/"
for archive in "$game"/*.arc; do "$build/vesperine-tool" arc extract "$archive" "$work/files" >/dev/null; done
cd "$work/files"
cp ./*.txt "$out/script_lexer/"
cp ./*.csv "$out/csv_tables/"
cp extra_*.csv "$out/key_value/"
find . -iname '*.bmp' -size -64k -exec cp {} "$out/bmp/" \;
cp ./*.ogg "$out/ogg/"
cp ./*.mp3 "$out/mp3/"
cp ./*.wav "$out/wave/"
# Every different command line of the scripts, one per file.
cat ./*.txt | tr -d '\r' | grep -aE '^(<|【)' | sort -u | split -l 1 -a 4 - "$out/script_command/line-"
# The decoder reads a 16-bit output size, then the stream; the round trip packs the stream.
for script in ./*.txt; do
  { printf '\377\377'; cat "$script"; } >"$out/lzss/${script#./}"
done

cd "$work"
XDG_CONFIG_HOME=$work XDG_DATA_HOME=$work XDG_RUNTIME_DIR=$work "$build/vesperine-tool" headless \
  --install game --frames 300 --allow-waiting >/dev/null 2>&1 || true
cp game/sys/system.dat "$out/system_data/sample.dat"
cp game/sys/kidoku.dat "$out/read_record/sample.dat"
