#!/usr/bin/env bash
# Screenshot test of the store and the prize wheel in the real window under Xvfb, on a phone
# (720x1280) and a desktop window (1280x720), in English and Arabic: the store's rows with
# their names and states, the strip walked to its last character with the arrow keys, its
# confirmation panel, and the wheel before the spin, during it and after the win, where the
# won segment must be the one lit at the top under the pointer and the win text shows.
#   store-screenshot.sh GAME_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
out="$2"
mkdir -p "$out"
SCREEN=1920x1080 source "$(dirname "$0")/screenshot-kit.sh"

# A profile with coins for a purchase, one more board and character owned, and a spin earned.
profile() {
  export LANTERN_PROFILE_DIR="$out/profile"
  rm -rf "$LANTERN_PROFILE_DIR"
  mkdir -p "$LANTERN_PROFILE_DIR"
  sqlite3 "$LANTERN_PROFILE_DIR/preferences.sqlite3" \
    "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
     INSERT INTO preferences VALUES('Coins', 2600), ('CarpetGreen', 1), ('Female1', 1), ('WheelTime', 600.0), ('FirstEntry', 1);"
}

# shot NAME FRAMES WIDTH HEIGHT INPUTS
shot() {
  local name="$1" frames="$2" width="$3" height="$4" inputs="$5"
  local file="$out/$name-${width}x$height.png"
  rm -f "$file"
  profile
  printf '%b' "$inputs" >"$out/$name.txt"
  "${xvfb[@]}" "$game" --scene Game --seed 3 --frames "$frames" --width "$width" --height "$height" \
    --screenshot "$file" --inputs "$out/$name.txt" --ui-report "$out/$name-${width}x$height.json" \
    ${language:+--language "$language"} || fail "$name exited with $?"
  [ -s "$file" ] || fail "$file was not written"
  check_picture "$file" "$width" "$height"
  echo "ok: $file"
}

# The green of the segment at the top of the wheel, just inside its left edge: the lit (won)
# segment is pale gold, the others red or blue with little green.
top_segment_green() {
  local file="$1" width="$2" height="$3"
  local scale x y
  scale=$(awk -v h="$height" 'BEGIN { print h / 1920 }')
  x=$(awk -v w="$width" -v s="$scale" 'BEGIN { printf "%d", w / 2 - 78 * s }')
  y=$(awk -v h="$height" -v s="$scale" 'BEGIN { printf "%d", 0.46 * h - 285 * s }')
  convert "$file" -format "%[fx:p{$x,$y}.g]" info:
}

store='0.3 button Store\n1.0 button StoreRow_CarpetGreen\n'
# From the first row along the strip with the arrows, past the 29 boards to the last character:
# rightwards, or leftwards in the mirrored Arabic strip.
walk_along() {
  local script='0.3 button Store\n0.8 key next\n'
  for i in $(seq 60); do script+="$(awk -v i="$i" 'BEGIN { printf "%.2f", 1.0 + i * 0.05 }') key $1\n"; done
  printf '%s' "$script"
}
confirm='0.3 button Store\n1.0 button StoreRow_CXarpetDots\n'
wheel='0.3 button WheelButton\n'
spin='0.3 button WheelButton\n1.0 button SpinButton\n'
# What a row's texts say in the shot's report: its name, and its state or price.
row_text() { jq -r --arg n "$2" '[.texts[] | select(.name == $n) | .text] | join("|")' "$1"; }

for language in "" ar; do
for size in "720 1280" "1280 720"; do
  set -- $size
  suffix=${language:+-$language}
  shot "store$suffix" 150 "$1" "$2" "$store"
  names=$(row_text "$out/store$suffix-$1x$2.json" ItemName)
  [ -n "$names" ] || fail "the store's rows show no names at $1x$2 $language"
  states=$(row_text "$out/store$suffix-$1x$2.json" StateText)
  [ -n "$states" ] || fail "the store's owned rows show no state at $1x$2 $language"
  shot "store-walk$suffix" 260 "$1" "$2" "$(walk_along "$([ -n "$language" ] && echo left || echo right)")"
  case "$(row_text "$out/store-walk$suffix-$1x$2.json" ItemName)" in
    *Hamza*|*حمزة*) echo "ok: the arrows reach the last character at $1x$2 $language" ;;
    *) fail "the arrows did not bring the last character into view at $1x$2 $language" ;;
  esac
  [ -n "$language" ] && continue
  shot store-confirm 120 "$1" "$2" "$confirm"
  shot wheel-before 60 "$1" "$2" "$wheel"
  shot wheel-during 240 "$1" "$2" "$spin"
  shot wheel-won 720 "$1" "$2" "$spin"
  before=$(top_segment_green "$out/wheel-before-$1x$2.png" "$1" "$2")
  won=$(top_segment_green "$out/wheel-won-$1x$2.png" "$1" "$2")
  awk -v g="$before" 'BEGIN { exit !(g < 0.45) }' || fail "the top segment is lit before the spin ($before) at $1x$2"
  awk -v g="$won" 'BEGIN { exit !(g > 0.5) }' || fail "the won segment is not lit under the pointer ($won) at $1x$2"
  echo "ok: the won segment rests lit under the pointer at $1x$2"
done
done
# The wheel in Arabic: the win text in the interface's language.
for size in "720 1280" "1280 720"; do
  set -- $size
  language=ar shot wheel-won-ar 720 "$1" "$2" "$spin"
  case "$(row_text "$out/wheel-won-ar-$1x$2.json" WheelWinText)" in
    ربحت*) echo "ok: the Arabic win text at $1x$2" ;;
    *) fail "the Arabic wheel shows no win text at $1x$2" ;;
  esac
done
