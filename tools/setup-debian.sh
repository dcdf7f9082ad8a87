#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: only packages that are missing are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang clang-format clang-tidy
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libvorbis-dev libogg-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  libimgui-dev libstb-dev zlib1g-dev libpixman-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Self-voicing: the client library of speech-dispatcher (the daemon is the player's own choice).
  libspeechd-dev
  # Only for checks that look at a real window (screenshots, scripted clicks, a window manager).
  xvfb xauth imagemagick xdotool openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
