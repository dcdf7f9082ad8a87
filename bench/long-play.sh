#!/usr/bin/env bash
# Long play, by hand: the sample game headless, looping from the title through the story in auto
# mode (with clicks for its choices, a save, the backlog and a load on the way), back to the title
# and through the gallery, the scene replay and the music room, for MINUTES of virtual time
# (30 frames a second). Prints the game's resident memory at the start, at each virtual hour and at
# the end, the failure lines of its log, and the frames run against the virtual time.
#   [GAME=SAMPLE_GAME_DIR] bench/long-play.sh BUILD_DIR [MINUTES]    (480 minutes by default)
set -euo pipefail
build=$(cd "$1" && pwd)
minutes=${2:-480}
frames=$((minutes * 60 * 30))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work XDG_RUNTIME_DIR=$work
cd "$work"
# GAME=DIR copies a sample game built before instead of building it again.
if [[ -n ${GAME:-} ]]; then cp -r "$GAME" game; else "$build/vesperine-tool" demo game >/dev/null; fi
rm -rf game/save game/sys
mkdir -p game/sys
# The opening movie is left out, so each lap's title is ready at the same frame.
printf 'ムービーの読み飛ばし=ON\r\n' | iconv -f UTF-8 -t SHIFT_JIS >game/sys/setting.ini

click() { echo "at $1 mousemove $2 $3"; echo "at $1 lbuttonup $2 $3"; }
# One lap of 11,400 frames from the title; the clicks on the story's choices pause while the save
# screen, the backlog and the load screen are open.
lap() {
  local c=$1 f
  click $((c + 150)) 400 290                        # the title's start, once it is shown
  echo "at $((c + 300)) keyup A"                    # auto mode
  for ((f = c + 330; f < c + 10500; f += 90)); do
    if ((f % 11400 >= 1460 && f % 11400 < 1660)) || ((f % 11400 >= 2360 && f % 11400 < 2520)) ||
      ((f % 11400 >= 3260 && f % 11400 < 3440)); then continue; fi
    click "$f" 230 260                              # the forest's light, a text choice
    click $((f + 45)) 500 328                       # the lesson screen's last row
  done
  echo "at $((c + 1500)) keyup S"                   # save into slot 7 (second page)
  echo "at $((c + 1530)) lbuttonup 600 563"
  click $((c + 1560)) 300 150
  echo "answer OK"
  echo "at $((c + 1620)) rbuttonup 5 5"
  echo "at $((c + 2400)) keyup PRIOR"               # the backlog, two pages back, closed
  echo "at $((c + 2430)) keyup PRIOR"
  echo "at $((c + 2470)) rbuttonup 5 5"
  echo "at $((c + 3300)) keyup L"                   # load slot 7: the screen opens on its page
  click $((c + 3360)) 300 150
  echo "answer OK"
  echo "at $((c + 10600)) keyup T"                  # back to the title, if the story still runs
  echo "answer OK"
  click $((c + 10800)) 400 376                      # gallery
  echo "at $((c + 10860)) rbuttonup 400 300"
  click $((c + 10950)) 400 419                      # scene replay
  echo "at $((c + 11010)) rbuttonup 400 300"
  click $((c + 11100)) 400 462                      # music room: a track, then back
  click $((c + 11130)) 200 155
  echo "at $((c + 11250)) rbuttonup 400 300"
}
for ((c = 0; c < frames; c += 11400)); do lap "$c"; done >events.txt

nice -n 19 "$build/vesperine-tool" headless --allow-waiting --install game --events events.txt \
  --frames "$frames" --log log.txt &
pid=$!
hour=0
last=""
echo "hour	frame	rss_kb	peak_kb"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {r = $2} /^VmHWM/ {h = $2} END {if (r) print r "\t" h}' "/proc/$pid/status" 2>/dev/null || true)
  frame=$({ tail -c 4096 log.txt 2>/dev/null || true; } | awk -F'\t' '$1 == "frame" {f = $2} END {print f + 0}')
  if [[ -n $rss ]]; then
    last="$frame	$rss"
    if ((frame > 0 && frame >= hour * 108000)); then
      echo "$hour	$last"
      hour=$((hour + 1))
    fi
  fi
  sleep 2
done
wait "$pid" || echo "the run ended with status $?"
echo "end	$last"
echo "frames run: $(grep -c '^frame' log.txt) of $frames; the last frame's virtual ms: $(grep '^frame' log.txt | tail -1 | cut -f3)"
echo "message boxes and failure lines:"
grep -E '^msgbox|^log.*(error|Error|ERROR|cannot|失敗|エラー|ありません)' log.txt | sort | uniq -c | sort -rn | head -20
