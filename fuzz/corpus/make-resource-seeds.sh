#!/bin/sh
# Writes the generated seeds of the resource fuzz targets next to this script: archives packed by
# vesperine-tool, LZSS streams, and Shift-JIS tables. Usage: make-resource-seeds.sh VESPERINE_TOOL
set -eu
tool=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/archive_index" "$here/lzss" "$here/csv_tables" "$here/key_value"

printf 'name,init,min,max\r\nG_seen,0,0,1\r\n' > "$work/num.csv"
printf 'hello hello hello hello\r\n' > "$work/main.txt"
printf '\000\000\000\377\377\377\000\000\000\377\377\377\000\000\000' > "$work/Pixels.BMP"
"$tool" arc pack "$here/archive_index/lzss-keyed.arc" "$work/num.csv" "$work/main.txt" "$work/Pixels.BMP"
"$tool" arc pack "$here/archive_index/raw-plain.arc" --raw --key "" "$work/num.csv" "$work/main.txt"
"$tool" arc pack "$here/archive_index/lzss-plain.arc" --key "" "$work/Pixels.BMP"
printf '\000\000\000\000\001\000\000\000' > "$here/archive_index/empty.arc"

# LZSS streams behind a two-byte little-endian output size.
printf '\003\000\377abc' > "$here/lzss/literals"
printf '\010\000\003ab\356\363' > "$here/lzss/overlap"
printf '\012\000\001a\356\377' > "$here/lzss/past-size"
printf '\003\000\000\000\000' > "$here/lzss/zero-ring"
printf '\020\000\001a\356' > "$here/lzss/ends-early"

# Shift-JIS tables as the game ships them.
printf 'r,g,b,name\r\n255,200,200,ミレイ\r\n128,128,255,先生\r\n' | iconv -f UTF-8 -t CP932 > "$here/csv_tables/sjis-name.csv"
printf 'no,name,file\r\n0,ハート,icon_heart.bmp\r\n' | iconv -f UTF-8 -t CP932 > "$here/csv_tables/sjis-iconlist.csv"
printf '// 設定\r\nムービーの読み飛ばし = ON\r\n' | iconv -f UTF-8 -t CP932 > "$here/key_value/sjis-setting.ini"
