#!/usr/bin/env bash
# Screenshot test of the game in Arabic in the real window under Xvfb, on a portrait phone
# screen and in a landscape window: the home screen, the heads-up display of a run by day and
# by night and with the double-score banner, the store opened from the pause, the game-over
# screen's offer and its summary, the settings (with Eastern Arabic digits on), the
# mission panel and the upgrade panel. For each shot it checks the UI report: the layout is right to left, every
# text has something drawn in its box, none runs out of its box or overlaps another, and no two
# buttons a tap could reach overlap.
#   arabic-screenshots.sh GAME_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
out="$2"
mkdir -p "$out"
SCREEN=1920x1400 source "$(dirname "$0")/screenshot-kit.sh"

# shot NAME WIDTH HEIGHT FRAMES [SCRIPT LINES...], as a returning player who picked Arabic, with
# a best score and balances that show digits and two power-ups upgraded, whose bars fill from
# the right.
shot() {
  local name="$1" width="$2" height="$3" frames="$4"
  shift 4
  ui_shot arabic "$name" "$width" "$height" "$frames" \
    "('FirstEntry', 1), ('Language', 'ar'), ('BestScore', 1450), ('Coins', 320), ('Fanous', 7), ('Magnet', 3), ('Shield', 4)" "$@"
  [ "$(jq .rightToLeft "$report")" = true ] || fail "$report: the layout is not right to left"
}

for size in "720 1280" "1280 720"; do
  set -- $size
  shot home "$1" "$2" 30
  check_margin "$report" '^Label$' 0.08
  shot running "$1" "$2" 200 "0.2 key start"
  check_sky_clear "$report"
  scene=Game.Desert.Night shot running-night "$1" "$2" 200 "0.2 key start"
  check_sky_clear "$report"
  # The built-in player of seed 4 runs with double score 36 s in: the banner under the score.
  scene=Game.Autoplay seed=4 shot double-score "$1" "$2" 2170
  jq -e '[.texts[] | select(.name == "DoubleScoreText")] | length == 1' "$report" >/dev/null || fail "$report: no double-score banner"
  check_sky_clear "$report"
  shot pause-store "$1" "$2" 170 "0.2 key start" "2.0 key back" "2.3 button Store"
  # Nobody steers: the run ends at the first obstacle, a little under 8 s in.
  shot gameover-offer "$1" "$2" 540 "0.2 key start"
  shot gameover-result "$1" "$2" 600 "0.2 key start" "9.0 button DeclineButton"
  shot settings "$1" "$2" 40 "0.2 button Settings" "0.4 button DigitsToggle"
  shot missions "$1" "$2" 40 "0.2 button Missions"
  shot powerups "$1" "$2" 40 "0.2 button Powerups"
done
# The settings shot shows Eastern Arabic digits in its digits row's label and nowhere Western
# ones where the report has them converted.
jq -e '[.texts[] | select(.shown != null and (.shown | test("[0-9]")) and (.text | test("<sprite") | not))] | length == 0' \
  "$out/arabic-settings-720x1280.json" >/dev/null || fail "Western digits drawn with Eastern Arabic digits on"
