#!/bin/sh
# Writes the seeds of the system data and read-text fuzz targets next to this script.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sd="$here/system_data"
rr="$here/read_record"
mkdir -p "$sd" "$rr"

# put FILE OFFSET VALUE...: little-endian 32-bit values written from OFFSET on.
put() {
    file=$1
    offset=$2
    shift 2
    for value in "$@"; do
        printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((value & 255)) $((value >> 8 & 255)) \
            $((value >> 16 & 255)) $((value >> 24 & 255)))" |
            dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
        offset=$((offset + 4))
    done
}

# "system.dat" with the defaults and a speaker, then one with progress and odd settings.
head -c 26972 /dev/zero > "$sd/defaults.dat"
put "$sd/defaults.dat" 4 446 324 24 18 50 300 600 200
printf '\202\154\202\162\040\203\123\203\126\203\142\203\116' |
    dd of="$sd/defaults.dat" bs=1 seek=37 conv=notrunc status=none
put "$sd/defaults.dat" 72 1 0 1 0 16777215 3 0 7 7 0 16776960 255
printf 'Mio' | dd of="$sd/defaults.dat" bs=1 seek=276 conv=notrunc status=none
put "$sd/defaults.dat" 10676 1 0 0 0 160
put "$sd/defaults.dat" 10732 1 0 1 0
put "$sd/defaults.dat" 26964 1 1
cp "$sd/defaults.dat" "$sd/played.dat"
put "$sd/played.dat" 10696 100 -1 2147483647
put "$sd/played.dat" 10772 1
put "$sd/played.dat" 18964 -7
head -c 100 "$sd/defaults.dat" > "$sd/short.dat"

# "kidoku.dat" for main.txt (3 markers), num.csv and Sub.txt (5), names scrambled with "rook".
printf '\003\000\000\000' > "$rr/three.dat"
printf '\337\320\330\331\240\343\347\337' >> "$rr/three.dat"
for i in 1 2 3 4 5 6; do printf 'rook' >> "$rr/three.dat"; done
printf '\340\344\334\231\325\342\345\153' >> "$rr/three.dat"
for i in 1 2 3 4 5 6; do printf 'rook' >> "$rr/three.dat"; done
printf '\305\344\321\231\346\347\343\153' >> "$rr/three.dat"
for i in 1 2 3 4 5 6; do printf 'rook' >> "$rr/three.dat"; done
put "$rr/three.dat" 100 0 3 3
printf '\001\000\000\001\000\000\001\000' >> "$rr/three.dat"
head -c 16 /dev/zero >> "$rr/three.dat"
printf '\000\000\000\000' > "$rr/empty.dat"
# An offset past the flag area.
printf '\001\000\000\000' > "$rr/bad-offset.dat"
head -c 32 /dev/zero >> "$rr/bad-offset.dat"
put "$rr/bad-offset.dat" 36 99
