#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks that it unpacks into a
# clean directory and runs from there: the files a desktop needs are in place, every shared
# library the programs need is found, and vesperine-tool answers. Not part of CI.
# Usage: tools/check-package.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=$(realpath "${1:-build}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
trap 'echo "check-package: failed at line $LINENO" >&2' ERR

cmake --build "$build" --target vesperine vesperine-tool vesperine_icon
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vesperine_*.deb | head -n 1)
echo "package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Package Version Depends Recommends

dpkg -x "$deb" "$root"
for file in usr/bin/vesperine usr/bin/vesperine-tool usr/share/applications/vesperine.desktop \
            usr/share/icons/hicolor/64x64/apps/vesperine.png; do
  [ -e "$root/$file" ] || { echo "missing: $file" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/vesperine.desktop"
fi
for program in vesperine vesperine-tool; do
  if ldd "$root/usr/bin/$program" | grep -q "not found"; then
    ldd "$root/usr/bin/$program" | grep "not found" >&2
    exit 1
  fi
done

# The tool lists its commands (with status 2, as for any call without a command).
status=0
usage=$("$root/usr/bin/vesperine-tool" --help 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "^usage: vesperine-tool COMMAND" <<<"$usage" || {
  echo "vesperine-tool --help failed ($status): $usage" >&2
  exit 1
}
# The installed tool writes the icon it was packaged with, byte for byte.
"$root/usr/bin/vesperine-tool" icon "$root/icon.png"
cmp "$root/icon.png" "$root/usr/share/icons/hicolor/64x64/apps/vesperine.png"
# And the installed programs make a small game and run it headless from start-up for three
# seconds (it has no opening movie, which the game reports and goes on).
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/run"
mkdir -p "$XDG_RUNTIME_DIR"
(cd "$root" && ./usr/bin/vesperine-tool new mygame >/dev/null &&
   cd mygame && PATH="$root/usr/bin:$PATH" sh build.sh >/dev/null &&
   "$root/usr/bin/vesperine-tool" headless --install game --frames 90 --log log.txt)
grep -q "^frame	90	" "$root/mygame/log.txt"
echo "package checked: installs into a clean directory and runs from there"
