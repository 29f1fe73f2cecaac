#!/usr/bin/env bash
# Screenshot test of the real window under Xvfb with Mesa's software renderer: renders a scene,
# checks the PNG's size and that it is not one flat colour, and that the program exits 0 both
# after its frames and when it is asked to close (SIGTERM arrives in SDL as a quit event).
#   window-screenshot.sh GAME_BINARY SCENE OUTPUT_DIR [flat-ok]
# flat-ok skips the flat-colour check, for a scene that has nothing to show yet.
set -euo pipefail
game="$1"
scene="$2"
out="$3"
flat_ok="${4:-}"
mkdir -p "$out"
SCREEN=1920x1080 source "$(dirname "$0")/screenshot-kit.sh"

check_png() {
  local file="$1" width="$2" height="$3"
  [ -s "$file" ] || fail "$file was not written"
  read -r w h deviation < <(identify -format "%w %h %[fx:standard_deviation]\n" "$file")
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "$file is ${w}x${h}, expected ${width}x${height}"
  if [ "$flat_ok" != flat-ok ]; then
    awk -v d="$deviation" 'BEGIN { exit !(d > 0.02) }' || fail "$file is nearly one flat colour (deviation $deviation)"
  fi
  echo "ok: $file ${w}x${h}, pixel deviation $deviation"
}

# shot NAME FRAMES WIDTH HEIGHT [MORE OPTIONS...]
shot() {
  local name="$1" frames="$2" width="$3" height="$4"
  shift 4
  local file="$out/$scene-$name.png"
  rm -f "$file"
  "${xvfb[@]}" "$game" --scene "$scene" --frames "$frames" --width "$width" --height "$height" --screenshot "$file" "$@" \
    || fail "$scene ($name) exited with $?"
  check_png "$file" "$width" "$height"
}

# How much redder than blue the pixel at X,Y is (0..1 each channel), e.g. gold against grey.
warmth() {
  convert "$1" -format "%[fx:p{$2,$3}.r-p{$2,$3}.b]" info:
}

case "$scene" in
  Demo)
    shot day 60 640 360
    # The demo's sky turns to night after about twelve seconds.
    shot night 960 400 240
    ;;
  Game)
    shot start 120 640 360
    # The first run of seed 1 hits an obstacle after about eight seconds; two seconds into the
    # revive offer its countdown has drained a third, so the ring's upper right is gold.
    printf '0.5 key start\n' >"$out/start.txt"
    export LANTERN_PROFILE_DIR="$out/profile"
    rm -rf "$LANTERN_PROFILE_DIR"
    rm -f "$out/offer.rec"
    shot offer 600 640 360 --inputs "$out/start.txt" --record "$out/offer.rec"
    awk -v w="$(warmth "$out/$scene-offer.png" 340 115)" 'BEGIN { exit !(w > 0.4) }' \
      || fail "the revive offer's countdown ring is not drawn in $out/$scene-offer.png"
    echo "ok: the revive offer's countdown ring is drawn"
    # The window's run is the runner's: its record, written at the game over, plays back there
    # to the same score and state.
    "$(dirname "$game")/runner" --replay "$out/offer.rec" >"$out/replay.log" 2>&1 \
      || { cat "$out/replay.log" >&2; fail "the window's run record did not play back in the runner"; }
    grep '^replay:' "$out/replay.log"
    ;;
  Startup)
    # Offline and on a profile of its own, the start-up screen stays up through its first
    # second whatever server this machine runs.
    export LANTERN_OFFLINE=1 LANTERN_PROFILE_DIR="$out/profile-startup"
    rm -rf "$LANTERN_PROFILE_DIR"
    shot screen 30 360 640
    ;;
  Game.*.*)
    # Seven seconds into the first run the first obstacles are close and their hint shows; the
    # sky at the top corner is the day's blue or the night's dark, never the haze.
    printf '0.5 key start\n' >"$out/start.txt"
    export LANTERN_PROFILE_DIR="$out/profile-$scene"
    for size in 1280x720 720x1280; do
      rm -rf "$LANTERN_PROFILE_DIR"
      # A returning player: a first entry opens the nickname panel over the world.
      mkdir -p "$LANTERN_PROFILE_DIR"
      sqlite3 "$LANTERN_PROFILE_DIR/preferences.sqlite3" \
        "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; INSERT INTO preferences VALUES('FirstEntry', 1);"
      shot "$size" 430 "${size%x*}" "${size#*x}" --inputs "$out/start.txt"
      file="$out/$scene-$size.png"
      read -r r g b < <(convert "$file" -format "%[fx:p{8,8}.r] %[fx:p{8,8}.g] %[fx:p{8,8}.b]\n" info:)
      case "$scene" in
        *.Day) awk -v r="$r" -v g="$g" -v b="$b" 'function d(x) { return x < 0 ? -x : x }
                 BEGIN { exit !(b > 0.5 && d(r - 0.93) + d(g - 0.82) + d(b - 0.62) > 0.15) }' \
                 || fail "$file: no day sky at the top ($r $g $b)" ;;
        *.Night) awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r + g + b < 0.9) }' || fail "$file: no night sky at the top ($r $g $b)" ;;
      esac
      echo "ok: $file shows the sky ($r $g $b)"
    done
    ;;
  *)
    shot start 120 640 360
    ;;
esac

# A window asked to close ends its process with exit code 0.
log="$out/$scene-close.log"
"${xvfb[@]}" "$game" --scene "$scene" --width 320 --height 180 >"$log" 2>&1 &
runner=$!
sleep 4
# xvfb-run's child is the game; ask it, not the Xvfb wrapper, to close.
pid=$(pgrep -P "$runner" -f "$game" || true)
[ -n "$pid" ] || { sleep 4; pid=$(pgrep -P "$runner" -f "$game" || true); }
[ -n "$pid" ] || fail "the window program did not start (see $log)"
kill -TERM "$pid"
status=0
wait "$runner" || status=$?
[ "$status" -eq 0 ] || { cat "$log" >&2; fail "closing the window exited with $status"; }
echo "ok: $scene closed cleanly"
