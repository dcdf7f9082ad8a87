#!/usr/bin/env bash
# Real-time play, by hand: the game (SDL, dummy audio) on Xvfb for MINUTES of wall-clock time,
# driven with xdotool: from the title into the story in auto mode, clicks on its choices, back to
# the title every six minutes. Prints the resident memory and the CPU taken at the start and every
# ten minutes, and whatever the game wrote to its standard error.
#   [GAME=SAMPLE_GAME_DIR] bench/xvfb-play.sh BUILD_DIR [MINUTES]    (60 minutes by default)
set -euo pipefail
build=$(cd "$1" && pwd)
minutes=${2:-60}
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work XDG_DATA_HOME=$work XDG_RUNTIME_DIR=$work SDL_AUDIODRIVER=dummy
cd "$work"
if [[ -n ${GAME:-} ]]; then cp -r "$GAME" game; else "$build/vesperine-tool" demo game >/dev/null; fi
rm -rf game/save game/sys
mkdir -p game/sys
printf 'ムービーの読み飛ばし=ON\r\n' | iconv -f UTF-8 -t SHIFT_JIS >game/sys/setting.ini
"$build/vesperine-tool" setup game >/dev/null

mkfifo display
exec {ready}<>display
Xvfb -displayfd "$ready" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
read -r -u "$ready" number
export DISPLAY=:$number
"$build/vesperine" 2>stderr.txt &
game=$!
trap 'kill $game $server 2>/dev/null; wait; rm -rf "$work"' EXIT
window=$(xdotool search --sync --onlyvisible --pid "$game" | head -n1)

# A click at a point of the game's picture (the menu bar lies above it).
bar=20
click() { xdotool mousemove --window "$window" "$1" $(($2 + bar)) click 1; }
report() {
  local ticks rss
  ticks=$(awk '{print $14 + $15}' "/proc/$game/stat")
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$game/status")
  printf '%4d min  resident %6.1f MB  CPU %7.1f s\n' "$1" "$(echo "$rss / 1024" | bc -l)" \
    "$(echo "$ticks / $(getconf CLK_TCK)" | bc -l)"
}

sleep 10
report 0
start=$(date +%s)
end=$((start + minutes * 60))
next=$((start + 600))
while (($(date +%s) < end)); do
  click 400 290                       # the title's start
  sleep 5
  xdotool key --window "$window" a    # auto mode
  lap=$(($(date +%s) + 360))
  while (($(date +%s) < lap && $(date +%s) < end)); do
    click 230 260                     # the forest's light, a text choice
    sleep 1.5
    click 500 328                     # the lesson screen's last row
    sleep 1.5
    if (($(date +%s) >= next)); then
      report $(((next - start) / 60))
      next=$((next + 600))
    fi
  done
  xdotool key --window "$window" t    # back to the title, answered with Enter
  sleep 1
  xdotool key --window "$window" Return
  sleep 8
done
report "$minutes"
if kill -0 "$game"; then echo "the game still runs"; else echo "the game has ended"; fi
echo "standard error:"
cat stderr.txt
