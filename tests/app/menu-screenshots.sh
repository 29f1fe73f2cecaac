#!/usr/bin/env bash
# Screenshot test of the menus in the real window under Xvfb with Mesa's software renderer, on
# a portrait phone screen and in a landscape window: the home screen, a running frame with the
# heads-up display by day and by night (the sun and the moon clear of it) and with the
# double-score banner, the pause menu, the store opened from it, the countdown of a resume, the
# game-over screen's offer and its summary, the settings, the upgrade panel and the mission panel.
# For each shot the window writes what its UI shows (--ui-report); the test checks that every
# text it lists has something drawn in its box (the box is not one flat colour), that none runs
# out of its box or into another, that no two buttons a tap could reach overlap, and that the
# shot is not one flat colour.
#   menu-screenshots.sh GAME_BINARY OUTPUT_DIR
set -euo pipefail
game="$1"
out="$2"
mkdir -p "$out"
SCREEN=1920x1400 source "$(dirname "$0")/screenshot-kit.sh"

# shot NAME WIDTH HEIGHT FRAMES [SCRIPT LINES...], as a returning player (a first entry opens
# the nickname panel over the menu).
shot() {
  local name="$1" width="$2" height="$3" frames="$4"
  shift 4
  ui_shot menu "$name" "$width" "$height" "$frames" "('FirstEntry', 1)" "$@"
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
  shot pause "$1" "$2" 160 "0.2 key start" "2.0 key back"
  shot pause-store "$1" "$2" 170 "0.2 key start" "2.0 key back" "2.3 button Store"
  shot resume-countdown "$1" "$2" 160 "0.2 key start" "2.0 key back" "2.3 button ResumeButton"
  # Nobody steers: the run ends at the first obstacle, a little under 8 s in.
  shot gameover-offer "$1" "$2" 540 "0.2 key start"
  shot gameover-result "$1" "$2" 600 "0.2 key start" "9.0 button DeclineButton"
  shot settings "$1" "$2" 40 "0.2 button Settings"
  shot powerups "$1" "$2" 40 "0.2 button Powerups"
  shot missions "$1" "$2" 40 "0.2 button Missions"
done
